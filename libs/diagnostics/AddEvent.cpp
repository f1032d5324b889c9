/*
 * Moves events waiting in memory into the events file and keeps the file near its limit by
 * dropping from the old end. A run drains the pending list, turns the events into records, then
 * loads, extends and stores the file within a single exclusive access. If loading found unreadable
 * content, a report about it goes out through addEvent_ once the access has ended.
 */
#include "libs/diagnostics/AddEvent.hpp"

#include "libs/diagnostics/DebugLog.hpp"
#include "libs/diagnostics/SelfDiagnosticEvents.hpp"

namespace lurkwell {
namespace {

// For example, "a" and "b" give "a/b"; an empty list gives an empty text.
std::string joinedCategories(const std::vector<std::string>& categories) {
    std::string joined;
    for (std::size_t i = 0; i < categories.size(); ++i) {
        joined += (i ? "/" : "") + categories[i];
    }
    return joined;
}

} // namespace

AddEvent::AddEvent(std::shared_ptr<PendingEvents> pending, EventsStorage eventsStorage,
                   std::shared_ptr<EventsFile> eventsFile, std::int64_t maximumPendingEvents,
                   AddEventFunction addEvent, Environment environment)
    : ThrowingOperation(
          selfDiagnostic::fileSystemErrorWrapper(&Categories::FileSystem::addingEvent),
          std::move(environment))
    , pending_(std::move(pending))
    , eventsStorage_(std::move(eventsStorage))
    , eventsFile_(std::move(eventsFile))
    , maximumPendingEvents_(maximumPendingEvents)
    , addEvent_(std::move(addEvent)) {}

// With 2 stored, 3 added and a maximum of 3, the first append fills the list and the next two each
// drop one, leaving 3. A list already over the limit keeps its size: 5 stored and 2 added leave 5.
// The check for a positive length means the newest entry survives even a maximum of 0.
std::vector<EventsFile::Record> appendingWithLimit(std::vector<EventsFile::Record> stored,
                                                   std::vector<EventsFile::Record> added,
                                                   std::int64_t maximum) {
    std::size_t dropFront = 0;
    auto length = static_cast<std::int64_t>(stored.size());
    for (std::size_t i = 0; i < added.size(); ++i) {
        if (length >= maximum && length > 0) {
            ++dropFront;
            --length;
            debugLog().info("DebugEvents queue too big: " + std::to_string(length) + " elements.");
        }
        ++length;
    }
    // Inserting comes before erasing because dropFront can exceed the number stored: with none
    // stored, 5 added and a maximum of 3, two of the new entries must go.
    stored.insert(stored.end(), std::make_move_iterator(added.begin()),
                  std::make_move_iterator(added.end()));
    stored.erase(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(dropFront));
    return stored;
}

void AddEvent::throwingMain() {
    std::vector<DebugEventWithMetadata> events = pending_->takeAll();
    if (events.empty()) {
        return;
    }
    for (const DebugEventWithMetadata& event : events) {
        debugLog().debug("Starting AddEvent operation for category " +
                         joinedCategories(event.categories));
    }
    // Encoding is done before the lock is taken, so a value that throws leaves the file untouched.
    std::vector<EventsFile::Record> added;
    added.reserve(events.size());
    for (const DebugEventWithMetadata& event : events) {
        added.push_back(EventsFile::record(event)); // throws for a value JSON cannot hold
    }
    // Filled under the lock but sent only after the store, so a failed store sends no report.
    std::optional<DebugEventWithMetadata> lossReport;
    eventsStorage_.withExclusiveAccess(true, [&](EventsFileHandler& handler) {
        EventsFile::Content content = eventsFile_->load(handler);
        if (content.lostAnything()) {
            lossReport = selfDiagnostic::unreadableEventsDroppedEvent(
                content.droppedEvents, content.movedAsideTo, environment());
        }
        eventsFile_->store(handler, appendingWithLimit(std::move(content.records), std::move(added),
                                                       maximumPendingEvents_));
    });
    for (const DebugEventWithMetadata& event : events) {
        debugLog().debug("Event with category " + joinedCategories(event.categories) +
                         " added to the queue and persisted");
    }
    if (lossReport) {
        addEvent_(std::move(*lossReport));
    }
}

} // namespace lurkwell
