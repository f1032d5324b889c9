#include "Velmora/Solving/EquationParser.hpp"

#include "system/bundle/Bundle.hpp"
#include "system/foundation/RegularExpression.hpp"

#include <algorithm>
#include <vector>

namespace velmora {

namespace {

using EquationType = EquationParser::EquationType;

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
    std::optional<sys::RegularExpression> expression_;
};

// The start of the text, at most `length` bytes, cut at a character boundary.
std::string_view leadingPart(std::string_view text, std::size_t length) {
    if (text.size() <= length) {
        return text;
    }
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
        --length;
    }
    return text.substr(0, length);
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
    static const Rule squaredLetter(PATTERN_SQUARED_LETTER);
    static const Rule quadratic(PATTERN_QUADRATIC);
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
    // Every alternative of the quadratic pattern needs an equals sign and a squared letter;
    // the search is skipped without them, which is where its backtracking is slowest.
    const std::string_view examined = leadingPart(text, quadraticExaminedLength);
    if (!higherPower.matches(text) && examined.find('=') != std::string_view::npos &&
        squaredLetter.matches(examined) && quadratic.matches(examined)) {
        return EquationType::quadraticEquation;
    }
    if (!nonLinear.matches(text) && letter.matches(text)) {
        return EquationType::linearEquation;
    }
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
