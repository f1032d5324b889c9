// The diagnostics events queue file from disk → its records; the records kept must be stored and
// load again, all of them.
#include "fuzz/FuzzInput.hpp"
#include "libs/diagnostics/EventsFile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const lurkwell::EventsFileHandler handler(fuzzing::scratchFile("events.json", bytes, size));
    lurkwell::EventsFile file;
    lurkwell::EventsFile::Content content;
    try {
        content = file.load(handler);
    } catch (const std::system_error&) {
        return 0;
    }
    for (const auto& record : content.records) {
        if (!lurkwell::EventsFile::decode(record)) {
            fuzzing::fail("a record kept from the file does not decode");
        }
    }
    const auto kept = content.records.size();
    file.store(handler, std::move(content.records));
    lurkwell::EventsFile fresh;
    const auto reloaded = fresh.load(handler);
    if (reloaded.records.size() != kept || reloaded.lostAnything()) {
        fuzzing::fail("stored records did not all load again");
    }
    return 0;
}
