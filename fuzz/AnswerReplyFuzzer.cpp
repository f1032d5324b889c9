// The answer service's JSON reply → solutions and the step-by-step text.
#include "Velmora/Solving/SolutionsError.hpp"
#include "Velmora/Solving/WolframReply.hpp"
#include "fuzz/FuzzInput.hpp"
#include "system/foundation/CodingError.hpp"
#include "system/foundation/JSONDecoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    sys::JSONNode reply;
    try {
        // Bytes that are not JSON end the run here as an accepted outcome.
        reply = sys::JSONDecoder::parse(fuzzing::text(bytes, size));
    } catch (const sys::DecodingError&) {
        return 0;
    }
    // The two readers have separate try blocks, so a SolutionsError from the first still lets the
    // second run on the same reply.
    try {
        (void)velmora::WolframReply::solutions(reply, "x^2=4");
    } catch (const velmora::SolutionsError&) {
    }
    // A refusal by stepsText or by steps is accepted alike.
    try {
        (void)velmora::WolframReply::steps(velmora::WolframReply::stepsText(reply));
    } catch (const velmora::SolutionsError&) {
    }
    return 0;
}
