// One stored analytics event from the pending list on disk → the event; an event that reads must
// write out and read back equal.
#include "fuzz/FuzzInput.hpp"
#include "libs/analytics/Sources/Core/StoredEvent.hpp"
#include "system/foundation/CodingError.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    std::optional<vesko::StoredEvent> event;
    try {
        event = sys::JSONDecoder().decode<vesko::StoredEvent>(fuzzing::text(bytes, size));
    } catch (const std::exception&) {
        // The list drops an event that does not read, whatever the reason.
        return 0;
    }
    std::string written;
    try {
        written = sys::JSONEncoder().encodeToString(*event);
    } catch (const sys::EncodingError&) {
        return 0;
    }
    try {
        if (!(sys::JSONDecoder().decode<vesko::StoredEvent>(written) == *event)) {
            fuzzing::fail("a stored event read back different");
        }
    } catch (const std::exception&) {
        fuzzing::fail("a stored event was refused by its own reader");
    }
    return 0;
}
