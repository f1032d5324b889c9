// Appends the pending events to the events file under its lock, dropping the oldest event
// whenever the file would hold more than the pending limit (one per appended event).
#pragma once

#include "libs/diagnostics/EventsFile.hpp"
#include "libs/diagnostics/PendingEvents.hpp"
#include "libs/diagnostics/ThrowingOperation.hpp"

#include <memory>

namespace lurkwell {

class AddEvent : public ThrowingOperation {
public:
    using AddEventFunction = std::function<void(DebugEventWithMetadata)>;

    AddEvent(std::shared_ptr<PendingEvents> pending, EventsStorage eventsStorage,
             std::shared_ptr<EventsFile> eventsFile, std::int64_t maximumPendingEvents,
             AddEventFunction addEvent, Environment environment);

    // Appends every pending event (none when an earlier append took them). A failure loses the
    // events it took and becomes the file-system event "adding_event".
    void throwingMain() override;

private:
    std::shared_ptr<PendingEvents> pending_;
    EventsStorage eventsStorage_;
    std::shared_ptr<EventsFile> eventsFile_;
    std::int64_t maximumPendingEvents_;
    AddEventFunction addEvent_;
};

// `stored` with `added` appended in order, where each append first drops the oldest entry when
// the list holds `maximum` or more.
std::vector<EventsFile::Record> appendingWithLimit(std::vector<EventsFile::Record> stored,
                                                   std::vector<EventsFile::Record> added,
                                                   std::int64_t maximum);

} // namespace lurkwell
