// Sorts a problem text into one of ten problem types.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// The rules are tried in the order of the types; the first that holds gives the type. The type
// decides which related content is searched for next to the solutions.
class EquationParser {
public:
    enum class EquationType {
        integration,
        differentiation,
        trigonometry,
        quadraticEquation,
        linearEquation,
        polynomial,
        limits,
        logarithms,
        algebra,
        arithmetic,
    };
    static constexpr std::array<EquationType, 10> allCases = {
        EquationType::integration,    EquationType::differentiation,
        EquationType::trigonometry,   EquationType::quadraticEquation,
        EquationType::linearEquation, EquationType::polynomial,
        EquationType::limits,         EquationType::logarithms,
        EquationType::algebra,        EquationType::arithmetic,
    };
    static std::string_view rawValue(EquationType type);
    static std::optional<EquationType> equationType(std::string_view rawValue);

    // The localised search phrases of a type, from the app's main text table: the key
    // "youtube.<type>.request" for the related videos and "wiki.<type>.request" for the
    // encyclopedia.
    static std::string youtubeSearchRequest(EquationType type);
    static std::string wikiSearchRequest(EquationType type);

    static constexpr std::string_view PATTERN_INTEGRATION = "intergral|int";
    static constexpr std::string_view PATTERN_DIFFERENTIATION = "d/d[a-z]|d[a-z]/d";
    static constexpr std::string_view PATTERN_TRIGONOMETRY =
        "cos|sin|tg|ctg|arcsin|arccos|arctg|arcctg";
    static constexpr std::string_view PATTERN_HIGHER_POWER = R"([a-z]\^[3-9]|[a-z]\^[0-9]{2,})";
    // A letter squared, the same letter once more and an equals sign, in every relative order.
    // Its back-references backtrack in time that grows with the fourth power of the text's
    // length, so `parse` decides the same rule in one pass over the text instead.
    static constexpr std::string_view PATTERN_QUADRATIC =
        R"(.*([a-z]) *\^ *2.*\1.*=.*|([a-z]).*\2 *\^ *2.*=.*|.*([a-z]) *\^ *2.*=.*\3.*|)"
        R"(([a-z]).*=.*\4 *\^ *2.*|.*=.*([a-z]) *\^ *2.*\5.*|.*=.*([a-z]).*\6 *\^ *2.*)";
    static constexpr std::string_view PATTERN_NON_LINEAR =
        R"([a-z]\^|log|lg|ln|lim|limit|\w[a-z]\w)";
    static constexpr std::string_view PATTERN_LETTER = "[a-z]";
    static constexpr std::string_view PATTERN_POLYNOMIAL = R"([a-z]\^)";
    static constexpr std::string_view PATTERN_LIMITS = "lim|limit";
    static constexpr std::string_view PATTERN_LOGARITHMS = "log|lg|ln";
    static constexpr std::string_view PATTERN_ALGEBRA = "sqrt";

    static EquationType parse(std::string_view text);
};

} // namespace velmora
