/*
 * Sorts a problem text into a type by trying rules in a fixed order and returning at the first
 * that holds; arithmetic is what remains when none does. The rules are regular expressions
 * searched anywhere in the text, except the quadratic one, which is a hand-written scan line by
 * line. The type names also form the keys of the localised search phrases. Conversion between
 * types and names relies on the name table, the enum and allCases standing in the same order.
 */
#include "Velmora/Solving/EquationParser.hpp"

#include "system/bundle/Bundle.hpp"
#include "system/foundation/RegularExpression.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace velmora {

namespace {

using EquationType = EquationParser::EquationType;

// A type's numeric value is its index here, so an entry out of step with the enum would give types
// the wrong names and phrases.
constexpr std::array<std::string_view, 10> rawValues = {
    "integration", "differentiation", "trigonometry", "quadraticEquation", "linearEquation",
    "polynomial",  "limits",          "logarithms",   "algebra",           "arithmetic",
};

// Each pattern is compiled once, on first use, and shared by every thread afterwards.
class Rule {
public:
    explicit Rule(std::string_view pattern)
        : expression_(sys::RegularExpression::compile(pattern)) {}

    bool matches(std::string_view text) const {
        return expression_ && expression_->firstMatch(text).has_value();
    }

private:
    // Empty when the pattern does not compile; the rule then matches nothing.
    std::optional<sys::RegularExpression> expression_;
};

// The length of the line break at `index` (the characters "." does not match), 0 for none.
std::size_t lineBreakLength(std::string_view text, std::size_t index) {
    // The caller must pass an index inside the text, as this byte is read unchecked.
    const char c = text[index];
    if (c == '\n' || c == '\r' || c == '\v' || c == '\f') {
        return 1;
    }
    const std::string_view rest = text.substr(index);
    // The remaining breaks are multi-byte in UTF-8: two bytes for U+0085, three for U+2028 and
    // U+2029. The caller skips that many, so it never resumes inside a character.
    if (rest.starts_with("\u0085")) {
        return 2;
    }
    if (rest.starts_with("\u2028") || rest.starts_with("\u2029")) {
        return 3;
    }
    return 0;
}

// The quadratic rule in one pass. Its six alternatives put a squared letter, the same letter
// once more and an equals sign in every order, within one line: a line holds when it has an
// equals sign and a letter that occurs at least twice, once squared.
bool hasQuadraticShape(std::string_view text) {
    constexpr std::size_t letters = 26;
    std::array<std::uint8_t, letters> occurrences{}; // in the line, counted up to two
    std::array<bool, letters> squared{};
    bool equals = false;
    // All three conditions are needed for the same line: "x^2+x=0" holds with x counted twice,
    // while "x^2=4" fails because x occurs once.
    const auto lineHolds = [&] {
        for (std::size_t letter = 0; letter < letters; ++letter) {
            if (equals && squared[letter] && occurrences[letter] >= 2) {
                return true;
            }
        }
        return false;
    };
    const auto skipSpaces = [&](std::size_t index) {
        while (index < text.size() && text[index] == ' ') {
            ++index;
        }
        return index;
    };
    for (std::size_t index = 0; index < text.size();) {
        if (const std::size_t lineBreak = lineBreakLength(text, index); lineBreak > 0) {
            if (lineHolds()) {
                return true;
            }
            // Nothing carries over to the next line, so a square in one line cannot pair with an
            // equals sign in another.
            occurrences.fill(0);
            squared.fill(false);
            equals = false;
            index += lineBreak;
            continue;
        }
        const char c = text[index];
        if (c == '=') {
            equals = true;
        } else if (c >= 'a' && c <= 'z') {
            const auto letter = static_cast<std::size_t>(c - 'a');
            // Stopping at two keeps the 8-bit counter from wrapping to zero on a line with 256 of
            // the same letter.
            occurrences[letter] = static_cast<std::uint8_t>(std::min(occurrences[letter] + 1, 2));
            // Each run of spaces is walked here once and once more by the loop: linear.
            std::size_t next = skipSpaces(index + 1);
            // Spaces may stand on both sides of "^", so "x ^ 2" counts as squared. Only the first
            // digit is read, so "x^25" would count too; parse rules that spelling out first with
            // higherPower.
            if (next < text.size() && text[next] == '^') {
                next = skipSpaces(next + 1);
                squared[letter] = squared[letter] || (next < text.size() && text[next] == '2');
            }
        }
        ++index;
    }
    // The last line has no break after it, so it is judged here.
    return lineHolds();
}

} // namespace

std::string_view EquationParser::rawValue(EquationType type) {
    return rawValues[static_cast<std::size_t>(type)];
}

std::optional<EquationType> EquationParser::equationType(std::string_view rawValue) {
    const auto found = std::find(rawValues.begin(), rawValues.end(), rawValue);
    if (found == rawValues.end()) {
        return std::nullopt;
    }
    // The position in the name table doubles as the position in allCases.
    return allCases[static_cast<std::size_t>(found - rawValues.begin())];
}

std::string EquationParser::youtubeSearchRequest(EquationType type) {
    return sys::Bundle::main().localizedString("youtube." + std::string(rawValue(type)) +
                                               ".request");
}

std::string EquationParser::wikiSearchRequest(EquationType type) {
    return sys::Bundle::main().localizedString("wiki." + std::string(rawValue(type)) + ".request");
}

EquationType EquationParser::parse(std::string_view text) {
    static const Rule integration(PATTERN_INTEGRATION);
    static const Rule differentiation(PATTERN_DIFFERENTIATION);
    static const Rule trigonometry(PATTERN_TRIGONOMETRY);
    static const Rule higherPower(PATTERN_HIGHER_POWER);
    static const Rule nonLinear(PATTERN_NON_LINEAR);
    static const Rule letter(PATTERN_LETTER);
    static const Rule polynomial(PATTERN_POLYNOMIAL);
    static const Rule limits(PATTERN_LIMITS);
    static const Rule logarithms(PATTERN_LOGARITHMS);
    static const Rule algebra(PATTERN_ALGEBRA);

    if (integration.matches(text)) {
        return EquationType::integration;
    }
    if (differentiation.matches(text)) {
        return EquationType::differentiation;
    }
    if (trigonometry.matches(text)) {
        return EquationType::trigonometry;
    }
    // A higher power anywhere blocks the quadratic type: "x^3+x^2+x=0" goes on and ends as a
    // polynomial.
    if (!higherPower.matches(text) && hasQuadraticShape(text)) {
        return EquationType::quadraticEquation;
    }
    // Linear means a small letter with no sign of anything harder. "2x+3=7" qualifies, but "2xy=4"
    // does not, since a letter between two word characters counts as non-linear.
    if (!nonLinear.matches(text) && letter.matches(text)) {
        return EquationType::linearEquation;
    }
    // Any power of a letter left over from the quadratic rule lands here, such as "x^2=4". It also
    // wins over the limit and logarithm rules below when a text holds both.
    if (polynomial.matches(text)) {
        return EquationType::polynomial;
    }
    if (limits.matches(text)) {
        return EquationType::limits;
    }
    if (logarithms.matches(text)) {
        return EquationType::logarithms;
    }
    if (algebra.matches(text)) {
        return EquationType::algebra;
    }
    return EquationType::arithmetic;
}

} // namespace velmora
