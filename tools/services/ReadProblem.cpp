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
/// Passes that each read part of the page again alone (a symbol read over two marks) share the
/// engine's reading of that part: with no pass that read the page whole among them, a problem
/// is shown when this many read it alike.
constexpr int agreeingPassesReadAgain = 4;

/// No two symbols of a problem shown may be doubtful together: each symbol's lead over the
/// engine's next choice for it is the largest of the agreeing passes (one pass sure of it is
/// enough), and the two smallest of those leads add up to at least this. One doubtful symbol is
/// common in right readings of print (a "0" nearly read "9"); the wrong readings of generated
/// photos had two, each nearly read as another ("4" as "y" beside "9" as "4").
constexpr double leastLeadsOfTwo = 28;
/// Nor, when a complete pass read the page otherwise, one symbol that every agreeing pass nearly
/// read as another: the engine's choice for it was a toss ("5x" read "9x" by three passes of
/// five, each by a lead of at most 4 points).
constexpr double leastLeadAgainstOthers = 5;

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
        const std::size_t start = position_;
        while (atDigit()) {
            ++position_;
        }
        // Digits straight after a letter or a bracket are its power with the caret passed over
        // ("x2" for x^2). Print puts a number before the letter it multiplies (12x), and school
        // problems raise to one digit: more is a mark read as a digit ("x^2" read "x72").
        if (start > 0 && std::string_view("xy)").find(line_[start - 1]) != std::string::npos &&
            position_ - start > 1) {
            return fail();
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
            // A letter straight after itself is one mark read twice: print writes x·x as x^2.
            if (position_ > 0 && line_[position_ - 1] == line_[position_]) {
                return fail();
            }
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

/// Each symbol's largest lead over the agreeing passes (one pass sure of it is enough). Passes
/// that read the problem alike read the same symbols, carets aside, which have no leads.
std::vector<double> leadsOf(const std::vector<const ProblemReader::PassText*>& agreeing) {
    std::vector<double> leads;
    for (const auto* pass : agreeing) {
        if (leads.empty()) {
            leads = pass->leads;
        } else if (pass->leads.size() == leads.size()) {
            std::transform(leads.begin(), leads.end(), pass->leads.begin(), leads.begin(),
                           [](double one, double other) { return std::max(one, other); });
        }
    }
    std::sort(leads.begin(), leads.end());
    return leads;
}

/// Whether the agreeing passes' reading is doubtful: two of its symbols nearly read as others,
/// or one nearly read as another while a complete pass read the page otherwise.
bool doubtful(const std::vector<const ProblemReader::PassText*>& agreeing, bool readOtherwise) {
    const auto leads = leadsOf(agreeing);
    return (leads.size() >= 2 && leads[0] + leads[1] < leastLeadsOfTwo) ||
           (readOtherwise && !leads.empty() && leads[0] < leastLeadAgainstOthers);
}

} // namespace

RecognisedProblem problemOfReading(const ProblemReader::Reading& reading) {
    // Each complete pass's problem; empty where its text reads as none, which counts against
    // every problem the others read.
    std::vector<RecognisedProblem> problems;
    for (const auto& pass : reading.completePasses) {
        problems.push_back(plausibleProblem(pass.text) ? latexFromText(pass.text)
                                                       : RecognisedProblem{});
    }
    for (const auto& problem : problems) {
        std::vector<const ProblemReader::PassText*> agreeing;
        for (std::size_t i = 0; i < problems.size(); ++i) {
            if (problems[i].latex == problem.latex) {
                agreeing.push_back(&reading.completePasses[i]);
            }
        }
        const auto alike = static_cast<std::ptrdiff_t>(agreeing.size());
        const auto otherwise = static_cast<std::ptrdiff_t>(problems.size()) - alike;
        const bool oneReadWhole =
            std::any_of(agreeing.begin(), agreeing.end(),
                        [](const ProblemReader::PassText* pass) { return pass->readWhole; });
        if (!problem.latex.empty() &&
            alike >= (oneReadWhole ? agreeingPasses : agreeingPassesReadAgain) &&
            alike > otherwise) {
            return doubtful(agreeing, otherwise > 0) ? RecognisedProblem{} : problem;
        }
    }
    return {};
}

} // namespace tools
