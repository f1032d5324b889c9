// Reading and writing the events queue file record by record: a record that does not decode is
// dropped and counted, the others kept; a file that does not parse as a JSON list at all is
// moved aside (kept for inspection, not overwritten) and read as empty.
#pragma once

#include "libs/diagnostics/DebugEventWithMetadata.hpp"
#include "libs/diagnostics/FileStorage.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lurkwell {

using EventsStorage = FileStorage<std::vector<DebugEventWithMetadata>>;
using EventsFileHandler = MutexFileHandler<std::vector<DebugEventWithMetadata>>;

struct EventsFileContent {
    std::vector<DebugEventWithMetadata> events;
    std::int64_t droppedEvents = 0;
    std::optional<std::string> movedAsideTo; // where an unparsable file went

    bool lostAnything() const { return droppedEvents > 0 || movedAsideTo.has_value(); }
};

// Throws only the errors of reading the bytes or moving the file aside.
EventsFileContent readEvents(const EventsFileHandler& handler);

} // namespace lurkwell
