// The events queue file, record by record, through a cache of what this engine last read or
// wrote. A record that does not decode is dropped and counted, the others kept; a file that does
// not parse as a JSON list at all is moved aside (kept for inspection, not overwritten) and read
// as empty. While the file holds exactly the bytes this engine last wrote, it is not parsed
// again: appending and removing then cost reading and comparing the bytes and joining the
// records' texts, but no JSON parsing.
#pragma once

#include "libs/diagnostics/DebugEventWithMetadata.hpp"
#include "libs/diagnostics/FileStorage.hpp"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lurkwell {

using EventsStorage = FileStorage<std::vector<DebugEventWithMetadata>>;
using EventsFileHandler = MutexFileHandler<std::vector<DebugEventWithMetadata>>;

class EventsFile {
public:
    // One stored event: its id and its JSON text as written.
    struct Record {
        std::string id;
        std::string json;
    };

    struct Content {
        std::vector<Record> records;
        std::int64_t droppedEvents = 0;
        std::optional<std::string> movedAsideTo; // where an unparsable file went

        bool lostAnything() const { return droppedEvents > 0 || movedAsideTo.has_value(); }
    };

    // The records, inside an access to the file. Throws the errors of reading or moving the
    // file.
    Content load(const EventsFileHandler& handler);
    // Replaces the file's content with the records. Throws the write's errors; the file and
    // the cache then stay as they were.
    void store(const EventsFileHandler& handler, std::vector<Record> records);

    static Record record(const DebugEventWithMetadata& event);
    // Nothing when the text does not decode.
    static std::optional<DebugEventWithMetadata> decode(const Record& record);

private:
    std::mutex mutex_;
    std::optional<std::string> written_; // the bytes of the last store
    std::vector<Record> records_;
};

} // namespace lurkwell
