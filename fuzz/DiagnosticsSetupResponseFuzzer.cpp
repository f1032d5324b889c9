// The diagnostics service's setup reply → the setup response; the stored copy kept from it must
// write out and read back strictly, equal.
#include "fuzz/ReadsBack.hpp"
#include "libs/diagnostics/SetupResponse.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const auto text = fuzzing::text(bytes, size);
    const auto decoded = fuzzing::checkReadsBack<lurkwell::SetupResponse>(text);
    try {
        const auto lenient = sys::JSONDecoder().decode<lurkwell::DecodedSetupResponse>(text);
        (void)lenient.description();
        const std::string stored = sys::JSONEncoder().encodeToString(lenient.setupResponse);
        if (!(sys::JSONDecoder().decode<lurkwell::SetupResponse>(stored) ==
              lenient.setupResponse)) {
            fuzzing::fail("a stored setup response read back different");
        }
    } catch (const sys::DecodingError&) {
        if (decoded) {
            fuzzing::fail("the lenient reader refused what the strict one read");
        }
    } catch (const sys::EncodingError&) {
    }
    return 0;
}
