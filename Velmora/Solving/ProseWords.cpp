#include "Velmora/Solving/ProseWords.hpp"

#include "Velmora/Solving/TextOperations.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <type_traits>

namespace velmora {

namespace {

// The words of up to four letters that the answer service writes between formulas, in
// alphabetical order; longer words count as prose without it. A shorter letter run that is no
// word here ("abc", "dx", "xy") is a product of variables.
constexpr std::array shortWords = {
    "add",  "age",  "all",  "also", "an",   "and",  "any",  "arc",  "are",  "area", "as",   "at",
    "axis", "back", "base", "be",   "been", "best", "both", "but",  "buy",  "by",   "call", "can",
    "case", "code", "cost", "cube", "cut",  "data", "day",  "days", "do",   "does", "done", "down",
    "draw", "each", "edge", "else", "end",  "ends", "even", "fact", "far",  "fee",  "few",  "find",
    "five", "flip", "for",  "form", "four", "free", "from", "full", "gain", "get",  "give", "go",
    "goes", "half", "hand", "has",  "have", "here", "high", "hold", "hour", "how",  "if",   "in",
    "into", "is",   "it",   "its",  "just", "keep", "know", "last", "left", "less", "let",  "like",
    "line", "list", "long", "look", "low",  "make", "many", "mark", "mass", "may",  "mean", "more",
    "most", "move", "much", "must", "near", "need", "new",  "next", "no",   "none", "not",  "note",
    "now",  "odd",  "of",   "off",  "old",  "on",   "once", "one",  "only", "open", "or",   "our",
    "out",  "over", "own",  "paid", "pair", "part", "pay",  "per",  "plot", "plug", "put",  "rate",
    "read", "real", "rest", "root", "rule", "same", "say",  "see",  "sell", "set",  "show", "side",
    "sign", "size", "so",   "sold", "some", "step", "such", "sum",  "take", "tax",  "tell", "term",
    "test", "than", "that", "the",  "them", "then", "they", "this", "time", "to",   "top",  "true",
    "try",  "turn", "two",  "unit", "up",   "upon", "use",  "used", "uses", "very", "was",  "way",
    "we",   "week", "well", "were", "what", "when", "why",  "will", "with", "work", "year", "yes",
    "you",  "zero",
};
static_assert(std::is_sorted(shortWords.begin(), shortWords.end(),
                             [](std::string_view a, std::string_view b) { return a < b; }));

constexpr std::size_t longWordLength = 5;

// Operator names the typesetter knows and the converter's table lacks.
constexpr std::array<std::string_view, 18> operatorNames = {
    "arccot", "arccsc", "arcsec", "arg", "coth", "csch", "deg", "det",  "dim",
    "exp",    "gcd",    "ker",    "lg",  "ln",   "max",  "min", "sech", "sup"};

// One piece of a word between joining marks: a dictionary word, a long word or a word in
// another script.
bool isProsePiece(std::string_view piece) {
    if (piece.empty()) {
        return false;
    }
    if (std::any_of(piece.begin(), piece.end(),
                    [](char character) { return static_cast<unsigned char>(character) >= 0x80; })) {
        return piece.size() >= 2 && text::isLetterWord(piece, 2);
    }
    if (!std::all_of(piece.begin(), piece.end(), text::isAsciiLetter)) {
        return false;
    }
    if (piece.size() >= longWordLength) {
        return true;
    }
    std::string lower(piece);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char character) { return static_cast<char>(character | 0x20); });
    return std::binary_search(shortWords.begin(), shortWords.end(), std::string_view(lower));
}

} // namespace

bool isProseWord(std::string_view word) {
    const auto last = word.find_last_not_of(".,;:!?");
    if (last == std::string_view::npos) {
        return false;
    }
    word = word.substr(0, last + 1);
    // Pieces joined by "-" or "_": prose when one of them is and the others are single letters
    // or prose too.
    bool anyProse = false;
    std::size_t start = 0;
    while (start <= word.size()) {
        const auto end = std::min(word.find_first_of("-_", start), word.size());
        const std::string_view piece = word.substr(start, end - start);
        if (isProsePiece(piece)) {
            anyProse = true;
        } else if (!(piece.size() == 1 && text::isAsciiLetter(piece.front()))) {
            return false;
        }
        start = end + 1;
    }
    return anyProse;
}

std::optional<std::string> operatorNameLatex(std::string_view word) {
    if (std::find(operatorNames.begin(), operatorNames.end(), word) == operatorNames.end()) {
        return std::nullopt;
    }
    return "\\" + std::string(word);
}

} // namespace velmora
