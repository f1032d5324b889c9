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

// The file's records parsed but not decoded (a JSON array), for work that touches only a few of
// them; an unparsable file is moved aside as above.
struct RawEventsFile {
    sys::JSONNode records = sys::JSONNode::array();
    std::optional<std::string> movedAsideTo;
};
RawEventsFile readRawEvents(const EventsFileHandler& handler);

// Decodes the first `count` records of the array, dropping and counting those that do not
// decode.
EventsFileContent decodeLeading(const RawEventsFile& raw, std::size_t count);

// Writes the records back as they are.
void writeRawEvents(const EventsFileHandler& handler, const sys::JSONNode& records);

} // namespace lurkwell
