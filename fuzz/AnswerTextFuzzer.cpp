// The answer service's plain-text steps → steps and the display LaTeX of each line.
#include "Velmora/Solving/SolutionsError.hpp"
#include "Velmora/Solving/StackedFractions.hpp"
#include "Velmora/Solving/WolframParser.hpp"
#include "Velmora/Solving/WolframReply.hpp"
#include "fuzz/FuzzInput.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const auto text = fuzzing::text(bytes, size);
    (void)velmora::stackedFractions(velmora::WolframParser::shared().parse(text)->toLatex());
    try {
        (void)velmora::WolframReply::steps(text);
    } catch (const velmora::SolutionsError&) {
    }
    return 0;
}
