// One stored analytics event from the pending list on disk → the event (the list drops an event
// that does not read); an event that reads must write out and read back equal.
#include "fuzz/ReadsBack.hpp"
#include "libs/analytics/Sources/Core/StoredEvent.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    (void)fuzzing::checkReadsBack<vesko::StoredEvent>(fuzzing::text(bytes, size));
    return 0;
}
