// Recognised LaTeX → the display text and the problem the app sends on.
#include "Velmora/Solving/InputEquation.hpp"
#include "Velmora/Solving/LatexParser.hpp"
#include "fuzz/FuzzInput.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const auto text = fuzzing::text(bytes, size);
    (void)velmora::LatexParser::shared().displayLatex(text);
    // The recognition reply carries three texts; split the input into them.
    const auto first = text.find('\n');
    const auto second = first == std::string_view::npos ? first : text.find('\n', first + 1);
    const auto simplified = text.substr(0, first);
    const auto raw = first == std::string_view::npos ? std::string_view{}
                                                     : text.substr(first + 1, second - first - 1);
    const auto wolfram =
        second == std::string_view::npos ? std::string_view{} : text.substr(second + 1);
    (void)velmora::InputEquation::fromRecognition(simplified, raw, wolfram);
    return 0;
}
