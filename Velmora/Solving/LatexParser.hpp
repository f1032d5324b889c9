// Rewrites recognised LaTeX into the LaTeX shown to the user.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

// The display chain: column arithmetic and long division become one-line expressions, array
// wrappers and operator names are removed, equation rows are normalised, a leading unclosed
// bracket is dropped, the expression tree reads the text back as display text, and plain words
// become text groups. The parser
// holds only constants, so any thread may use it.
class LatexParser {
public:
    static constexpr std::string_view PATTERN_LIMIT_PARAMS = R"((_ [\{][^\{]*[\s\S]*[\}]))";
    static constexpr std::string_view PATTERN_TRIG = R"((\\[a-z]{3,6} )([\s\S]*))";
    static constexpr std::string_view PATTERN_POWER = R"((\^ \{[^\}]*\})([\s\S]*))";
    static constexpr std::string_view PATTERN_PARENS = R"((\([\s\S]*\)))";
    static constexpr std::string_view PATTERN_NOT_EMPTY = R"(([a-zA-Z\d]*))";
    static constexpr std::string_view PATTERN_CONTAINS_CURLY = R"(([^\}]*[\}]+))";
    static constexpr std::string_view BEGIN_ARRAY_PATTERN =
        R"((\\begin\{array\}[ ]?[\{][^}]*[\}]))";
    static constexpr std::string_view BEGIN_ARRAY_PATTERN2 = R"((\\begin\{array\}))";
    static constexpr std::string_view PATTERN_OPERATOR_NAME = R"(operatorname\{([a-z]*)\})";

    static const LatexParser& shared();

    // The whole chain, from recognised LaTeX to display text.
    std::string displayLatex(std::string_view latex) const;

    std::string rewriteColumnArithmetic(std::string_view text) const;
    std::string stripArrayWrappers(std::string_view text) const;
    // Rows of the form "left = right" become "left = right" without the blank sides; rows that
    // are not one equation stay as they are.
    std::string normaliseEquationRows(std::string_view text) const;
    bool isColumnArithmetic(std::string_view text) const;
    bool isBlankText(std::string_view text) const;

private:
    LatexParser() = default;
};

// Plain words in the maths ("Solve x^{2}"), runs of three or more Latin letters standing between
// blanks, become \text groups, which the typesetter sets upright and apart from the maths
// beside them; command names and the braced arguments of commands are left alone.
std::string latexWrapPlainWords(std::string_view text);
std::string latexRewriteLongDivision(std::string_view text);
std::string latexReplaceOperatorNames(std::string_view text);
std::string latexStripLeadingBracket(std::string_view text);
bool latexIsEquationSystem(std::string_view text);
bool latexIsMatrixCandidate(std::string_view text);
bool latexHasUnclosedBracket(std::string_view text);

} // namespace velmora
