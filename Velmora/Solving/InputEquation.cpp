/*
 * Builds the app's problem value from the recognition texts; the cleaned LaTeX is set first
 * because the display form and the matrix flag are both derived from it.
 */
#include "Velmora/Solving/InputEquation.hpp"

#include "Velmora/Solving/LatexParser.hpp"
#include "Velmora/Solving/TextOperations.hpp"

namespace velmora {

InputEquation InputEquation::fromRecognition(std::string_view latexSimplified,
                                             std::string_view latexRaw, std::string_view wolfram) {
    InputEquation equation;
    equation.latex =
        text::removingAll(latexSimplified.empty() ? latexRaw : latexSimplified, "\\operatorname");
    equation.displayLatex = LatexParser::shared().displayLatex(equation.latex);
    equation.isMatrixEquation = latexIsMatrixCandidate(equation.latex);
    // Turns a multiplication sign written as an exponent into a plain one: "2^(*)3" becomes "2*3".
    equation.wolframInput = text::replacingAll(wolfram, "^(*)", "*");
    return equation;
}

} // namespace velmora
