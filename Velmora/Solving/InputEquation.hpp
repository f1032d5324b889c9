// A recognised problem as it travels through the app.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

struct InputEquation {
    std::string latex;        // the recognised LaTeX without "\operatorname"
    std::string displayLatex; // the problem as shown to the user
    std::string wolframInput; // the text sent to the answer service
    bool isMatrixEquation = false;

    // Builds the value from the recognition service's texts: the simplified LaTeX (the raw one
    // when the simplified one is empty) and the answer-service form.
    static InputEquation fromRecognition(std::string_view latexSimplified,
                                         std::string_view latexRaw, std::string_view wolfram);

    friend bool operator==(const InputEquation&, const InputEquation&) = default;
};

} // namespace velmora
