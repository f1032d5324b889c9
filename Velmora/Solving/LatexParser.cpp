/*
 * Turns recognised LaTeX into the form shown to the user through a chain of text rewrites, each
 * working on the result of the one before. Column arithmetic is recognised by its array markup, so
 * it is rewritten before the wrappers are stripped; the bracket left over from an equation system
 * can be dropped only after that. The text then passes through an expression tree, and plain words
 * are wrapped last. A rewrite that does not find its shape hands the text back as it was.
 */
#include "Velmora/Solving/LatexParser.hpp"

#include "Velmora/Solving/LatexSplitState.hpp"
#include "Velmora/Solving/ParserUtilities.hpp"
#include "Velmora/Solving/TextOperations.hpp"

#include <array>
#include <vector>

namespace velmora {

namespace {

constexpr std::string_view rowBreak = "\\\\";
constexpr std::string_view beginArray = "\\begin{array}";

// Removes every array head: "\\begin{array}", an optional blank and a column description in
// braces (`BEGIN_ARRAY_PATTERN`), in one pass. A head whose braces never close ends the search,
// as no later head can close either.
std::string removingArrayHeads(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    // Everything before this index has been either copied to the result or dropped as part of a
    // head.
    std::size_t copied = 0;
    for (std::size_t found = text.find(beginArray); found != std::string_view::npos;
         found = text.find(beginArray, found + 1)) {
        std::size_t opening = found + beginArray.size();
        if (opening < text.size() && text[opening] == ' ') {
            ++opening;
        }
        if (opening == text.size() || text[opening] != '{') {
            // An array start without a column description stays in the text; stripArrayWrappers
            // removes it afterwards.
            continue;
        }
        const std::size_t close = text.find('}', opening + 1);
        if (close == std::string_view::npos) {
            break;
        }
        result.append(text.substr(copied, found - copied));
        copied = close + 1;
        // The search resumes right after the brace, so a later match never starts before the text
        // already dealt with.
        found = close;
    }
    result.append(text.substr(copied));
    return result;
}

bool holdsArithmeticOperator(std::string_view text) {
    return text::contains(text, "+") || text::contains(text, "-") ||
           text::contains(text, "\\times") || text::contains(text, "\\div");
}

} // namespace

const LatexParser& LatexParser::shared() {
    static const LatexParser instance;
    return instance;
}

std::string LatexParser::displayLatex(std::string_view latex) const {
    std::string text = rewriteColumnArithmetic(latex);
    text = latexRewriteLongDivision(text);
    text = stripArrayWrappers(text);
    text = latexReplaceOperatorNames(text);
    text = normaliseEquationRows(text);
    text = latexStripLeadingBracket(text);
    return latexWrapPlainWords(buildExpressionTree(text)->displayText());
}

std::string latexWrapPlainWords(std::string_view text) {
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    std::string result;
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\\') {
            // A command: its name, then any braced arguments straight after it, as they are.
            std::size_t end = i + 1;
            while (end < text.size() && isLetter(text[end])) {
                ++end;
            }
            // Only commands named by letters take arguments. After "\{" the scan goes straight on,
            // so words inside such braces can still be wrapped.
            const bool named = end > i + 1;
            if (!named && end < text.size()) {
                ++end; // a one-character command such as "\\" or "\{"
            }
            // Each pass takes one braced argument, so "\frac{a}{b}" is copied whole after two
            // passes. Blanks before a brace are accepted.
            while (named) {
                std::size_t next = end;
                while (next < text.size() && isBlank(text[next])) {
                    ++next;
                }
                if (next == text.size() || text[next] != '{') {
                    break;
                }
                int depth = 0;
                // Counting depth keeps nested braces inside the argument. If the braces never
                // balance, the argument runs to the end of the text.
                for (; next < text.size(); ++next) {
                    depth += text[next] == '{' ? 1 : text[next] == '}' ? -1 : 0;
                    if (depth == 0) {
                        ++next;
                        break;
                    }
                }
                end = next;
            }
            result.append(text.substr(i, end - i));
            i = end;
            continue;
        }
        if (!isLetter(text[i])) {
            result.push_back(text[i++]);
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && isLetter(text[end])) {
            ++end;
        }
        // A word must have blanks or the text's ends on both sides, so letters joined to digits,
        // operators or brackets are left as mathematics.
        const bool standsAlone =
            (i == 0 || isBlank(text[i - 1])) && (end == text.size() || isBlank(text[end]));
        const std::string_view word = text.substr(i, end - i);
        // One or two letters are more likely variables: "find x" becomes "\text{find} x".
        if (standsAlone && word.size() >= 3) {
            result.append("\\text{").append(word).append("}");
        } else {
            result.append(word);
        }
        i = end;
    }
    return result;
}

// Flattens a sum written in rows into one line. With rows "12", "+ 34" and "\hline 46", the rule
// becomes "=", the plus sign is taken out, and the rows are joined again as "12 + 34 = 46", apart
// from extra blanks.
std::string LatexParser::rewriteColumnArithmetic(std::string_view text) const {
    if (!isColumnArithmetic(text)) {
        return std::string(text);
    }
    const std::string stripped = stripArrayWrappers(text);
    std::string_view op = "+";
    // A part count of two means that the operator occurs exactly once. Plus is the fallback, also
    // for columns that show no operator.
    for (const std::string_view candidate : {"\\div", "\\times", "-"}) {
        if (text::partCount(stripped, candidate) == 2) {
            op = candidate;
            break;
        }
    }
    std::string rewritten = text::replacingAll(stripped, "\\hline", "=");
    rewritten = text::removingAll(rewritten, "\\quad");
    // The operator is removed wherever it stands in its row, because the loop below puts it back
    // between the rows.
    rewritten = text::removingAll(rewritten, op);

    const auto rows = text::split(rewritten, rowBreak);
    if (rows.size() == 1) {
        return std::string(text);
    }
    std::string output = rows.front();
    for (std::size_t index = 1; index < rows.size(); ++index) {
        // A row with "=" is the result row and brings its own joining sign.
        if (!text::contains(rows[index], "=")) {
            output += " " + std::string(op) + " ";
        }
        output += rows[index];
    }
    return output;
}

bool LatexParser::isColumnArithmetic(std::string_view text) const {
    // Matrices and equation systems use the same array markup, so they are ruled out before the
    // operators are counted.
    if (!text::contains(text, beginArray) || latexIsMatrixCandidate(text) ||
        latexIsEquationSystem(text)) {
        return false;
    }
    const std::string stripped = stripArrayWrappers(text);
    const std::size_t parts = text::partCount(stripped, "+") + text::partCount(stripped, "-") +
                              text::partCount(stripped, " \\times ") +
                              text::partCount(stripped, " \\div ");
    // Each count is one more than the operator's occurrences, so four means no operator and five
    // means one. Two operators give six and are refused.
    return parts < 6;
}

std::string LatexParser::stripArrayWrappers(std::string_view text) const {
    std::string result = removingArrayHeads(text);
    // Catches the array starts that had no complete column description.
    result = text::removingAll(result, beginArray);
    // Removing "\left\" from "\left\{" leaves a bare "{" in front of an equation system, which
    // latexStripLeadingBracket looks for later.
    for (const std::string_view wrapper :
         {"\\end{array}", "\\left.", "\\right.", "\\left\\", "\\right\\", "\\left(", "\\right)",
          "\\left[", "\\right]"}) {
        result = text::removingAll(result, wrapper);
    }
    return result;
}

std::string LatexParser::normaliseEquationRows(std::string_view text) const {
    // The braced forms come before the bare sign: splitting "x{=}4" at "=" would leave "x{" and
    // "}4", whereas "{=}" gives "x = 4".
    constexpr std::array<std::string_view, 5> separators = {"{ = }", "{= }", "{ =}", "{=}", "="};
    std::string output;
    bool firstRow = true;
    text::forEachPart(text, rowBreak, [&](std::string_view row) {
        // A flag is used instead of testing for empty output, since a first row may contribute
        // nothing and its break must still be written.
        if (!firstRow) {
            output += rowBreak;
        }
        firstRow = false;
        std::vector<std::string> parts;
        for (const auto separator : separators) {
            if (text::partCount(row, separator) == 2) {
                parts = text::split(row, separator);
                break;
            }
        }
        // A row without an equals sign, or with several as in "a=b=c", is kept as it is.
        if (parts.size() != 2) {
            output += row;
            return;
        }
        if (!isBlankText(parts[0])) {
            output += parts[0];
        }
        // A blank right side drops the sign too, so "12 + 34 =" is shown without its trailing "=".
        if (!isBlankText(parts[1])) {
            output += " = " + parts[1];
        }
    });
    // A text such as "=" leaves nothing behind, and the original is returned rather than an empty
    // problem.
    return output.empty() ? std::string(text) : output;
}

bool LatexParser::isBlankText(std::string_view text) const {
    for (const auto& piece : text::split(text, " ")) {
        if (!piece.empty() && ParserUtilities::shared().hasMatch(PATTERN_NOT_EMPTY, piece)) {
            return false;
        }
    }
    return true;
}

std::string latexRewriteLongDivision(std::string_view text) {
    // The divisor stands before the command and the dividend after it, so the two swap places:
    // "4\longdiv{20}" becomes "{ {20} } \div { 4 }". Several divisions in one text are left alone.
    const auto parts = text::split(text, "\\longdiv");
    if (parts.size() != 2) {
        return std::string(text);
    }
    const std::string& divisor = parts[0];
    const std::string& dividend = parts[1];
    // Round brackets keep a compound side together, as "a+b" divided by "c" would otherwise read
    // as a sum.
    std::string output =
        holdsArithmeticOperator(dividend) ? "({ " + dividend + " })" : "{ " + dividend + " }";
    output += holdsArithmeticOperator(divisor) ? " \\div ({ " + divisor + " })"
                                               : " \\div { " + divisor + " }";
    return output;
}

std::string latexReplaceOperatorNames(std::string_view text) {
    // Each "operatorname{name}" (a name of small letters) becomes its name, in one pass.
    constexpr std::string_view head = "operatorname{";
    std::string result;
    result.reserve(text.size());
    std::size_t copied = 0;
    for (std::size_t found = text.find(head); found != std::string_view::npos;
         found = text.find(head, found + 1)) {
        std::size_t end = found + head.size();
        while (end < text.size() && text[end] >= 'a' && text[end] <= 'z') {
            ++end;
        }
        // A name with capitals, digits or blanks is not rewritten. A backslash before the head is
        // outside the match and survives, so "\operatorname{sin}" becomes "\sin".
        if (end == text.size() || text[end] != '}') {
            continue;
        }
        result.append(text.substr(copied, found - copied));
        result.append(text.substr(found + head.size(), end - found - head.size()));
        copied = end + 1;
    }
    result.append(text.substr(copied));
    return result;
}

std::string latexStripLeadingBracket(std::string_view text) {
    // Only a text with at least two equals signs, a row break and an unclosed bracket is treated
    // as a system. "{x+y = 3\\x-y = 1" loses its "{", while a bracket in a single equation stays.
    if (text::partCount(text, "=") <= 2 || text::partCount(text, rowBreak) <= 1 ||
        !latexHasUnclosedBracket(text)) {
        return std::string(text);
    }
    const std::string trimmed = text::trimmingBlanks(text);
    if (!trimmed.empty() &&
        (trimmed.front() == '{' || trimmed.front() == '(' || trimmed.front() == '[')) {
        return trimmed.substr(1);
    }
    return std::string(text);
}

bool latexIsEquationSystem(std::string_view text) {
    // This asks for at least one array start and at least one equals sign, as a part count is one
    // above the number of occurrences.
    return text::partCount(text, beginArray) >= 2 && text::partCount(text, "=") > 1;
}

bool latexIsMatrixCandidate(std::string_view text) {
    if (latexIsEquationSystem(text)) {
        return false;
    }
    const auto found = text.find(beginArray);
    if (found == std::string_view::npos) {
        return false;
    }
    // Any opening bracket ahead of the first array marks a matrix. Systems often start with one as
    // well, which is why they are excluded first.
    const std::string_view before = text.substr(0, found);
    return before.find_first_of("[{(") != std::string_view::npos;
}

bool latexHasUnclosedBracket(std::string_view text) {
    return text::hasUnclosedBracket(text);
}

} // namespace velmora
