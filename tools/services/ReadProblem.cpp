#include "tools/services/ReadProblem.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

namespace tools {
namespace {

/// A problem is shown when this many complete passes read it alike, and more of them than read
/// anything else (another problem, or text that is no problem).
constexpr int agreeingPasses = 3;

/// Reads one line of a printed problem by its grammar: sides of terms joined by "+", "-", "*"
/// and "/", one relation ("=", "<", ">", "<=", ">="), or none in arithmetic without letters; a term
/// is factors side by side (numbers with an optional decimal part, the letters x and y, bracketed
/// sums), each with an optional power
/// ("^" and a number, a letter or a bracketed sum). Recursion is bounded by the depth of
/// brackets, which is capped.
class LineGrammar {
public:
    explicit LineGrammar(std::string_view line)
        : line_(line) {}

    bool plausible() {
        int relations = 0;
        int operators = 0;
        if (!side(operators)) {
            return false;
        }
        while (at("=<>")) {
            position_ += at("<>") && line_.substr(position_ + 1, 1) == "=" ? 2 : 1;
            ++relations;
            if (!side(operators)) {
                return false;
            }
        }
        // An expression of letters with nothing to solve for is a relation that lost its sign.
        const bool letters = line_.find_first_of("xy") != std::string_view::npos;
        return position_ == line_.size() && relations <= 1 &&
               (relations == 1 || (operators > 0 && !letters));
    }

private:
    static constexpr int deepest = 16;

    bool at(std::string_view characters) const {
        return position_ < line_.size() && characters.find(line_[position_]) != std::string::npos;
    }
    bool atDigit() const {
        return position_ < line_.size() &&
               std::isdigit(static_cast<unsigned char>(line_[position_]));
    }

    bool side(int& operators) {
        if (at("-")) {
            ++position_;
        }
        if (!term()) {
            return false;
        }
        while (at("+-*/")) {
            ++position_;
            ++operators;
            if (!term()) {
                return false;
            }
        }
        return true;
    }

    bool term() {
        int factors = 0;
        while (factor()) {
            ++factors;
        }
        return factors > 0 && !failed_;
    }

    bool number() {
        if (!atDigit()) {
            return false;
        }
        while (atDigit()) {
            ++position_;
        }
        if (at(".")) {
            ++position_;
            if (!atDigit()) {
                return fail();
            }
            while (atDigit()) {
                ++position_;
            }
        }
        return true;
    }

    bool bracketed() {
        if (!at("(") || depth_ == deepest) {
            return false;
        }
        ++position_;
        ++depth_;
        int operators = 0;
        const bool inner = side(operators);
        --depth_;
        if (!inner || !at(")")) {
            return fail();
        }
        ++position_;
        return true;
    }

    bool base() {
        if (at("xy")) {
            ++position_;
            return true;
        }
        return number() || bracketed();
    }

    bool factor() {
        if (failed_ || !base()) {
            return false;
        }
        if (at("^")) {
            ++position_;
            if (!base()) {
                return fail();
            }
        }
        return !failed_;
    }

    bool fail() {
        failed_ = true;
        return false;
    }

    std::string_view line_;
    std::size_t position_ = 0;
    int depth_ = 0;
    bool failed_ = false;
};

/// Every line of the reading, blanks left out, reads as a school problem's line; a system's
/// lines are each an equation.
bool plausibleProblem(std::string_view text) {
    std::string line;
    int lines = 0;
    bool everyLineARelation = true;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\n') {
            if (text[i] != ' ') {
                line += text[i];
            }
            continue;
        }
        if (line.empty()) {
            continue;
        }
        if (!LineGrammar(line).plausible()) {
            return false;
        }
        everyLineARelation = everyLineARelation && line.find_first_of("=<>") != std::string::npos;
        ++lines;
        line.clear();
    }
    return lines == 1 || (lines > 1 && everyLineARelation);
}

} // namespace

RecognisedProblem problemOfReading(const ProblemReader::Reading& reading) {
    // Each complete pass's problem; empty where its text reads as none, which counts against
    // every problem the others read.
    std::vector<RecognisedProblem> problems;
    for (const auto& text : reading.completePasses) {
        problems.push_back(plausibleProblem(text) ? latexFromText(text) : RecognisedProblem{});
    }
    for (const auto& problem : problems) {
        const auto alike = std::count_if(problems.begin(), problems.end(), [&](const auto& other) {
            return other.latex == problem.latex;
        });
        const auto otherwise = static_cast<std::ptrdiff_t>(problems.size()) - alike;
        if (!problem.latex.empty() && alike >= agreeingPasses && alike > otherwise) {
            return problem;
        }
    }
    return {};
}

} // namespace tools
