// The diagnostics service's setup reply and its stored copy → the setup response; what is kept
// must write out and read back strictly.
#include "fuzz/FuzzInput.hpp"
#include "libs/diagnostics/SetupResponse.hpp"
#include "system/foundation/CodingError.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    std::optional<lurkwell::DecodedSetupResponse> decoded;
    try {
        decoded =
            sys::JSONDecoder().decode<lurkwell::DecodedSetupResponse>(fuzzing::text(bytes, size));
    } catch (const sys::DecodingError&) {
        return 0;
    }
    (void)decoded->description();
    std::string stored;
    try {
        stored = sys::JSONEncoder().encodeToString(decoded->setupResponse);
    } catch (const sys::EncodingError&) {
        return 0;
    }
    try {
        if (!(sys::JSONDecoder().decode<lurkwell::SetupResponse>(stored) ==
              decoded->setupResponse)) {
            fuzzing::fail("a stored setup response read back different");
        }
    } catch (const sys::DecodingError&) {
        fuzzing::fail("a stored setup response was refused by its own reader");
    }
    return 0;
}
