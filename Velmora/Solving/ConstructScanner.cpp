/*
 * Finds sums, limits, root indexes, powers and integrals in a text with plain forward scans and
 * cuts each match into its pieces. `sumGroups` adds seven pieces for every sum it finds, while the
 * limit and root scans stop at their first match and return the rest of the text as the last
 * piece; an empty list means no match. The two `holdsOne` checks tell whether anything could still
 * match after the first match ends. `SumHeadCheck` follows a text as it grows and keeps its state
 * between calls.
 */
#include "Velmora/Solving/ConstructScanner.hpp"

#include "system/foundation/Unicode.hpp"

#include <algorithm>

namespace velmora {

namespace {

constexpr auto npos = std::string_view::npos;

// The character that starts at `position` (a malformed byte reads as no character) and the
// position after it.
std::pair<char32_t, std::size_t> characterAt(std::string_view text, std::size_t position) {
    const auto character = sys::unicode::codePointAt(text, position);
    return {character.value < 0 ? U'\uFFFD' : static_cast<char32_t>(character.value),
            character.end};
}

bool isBlankCharacter(std::string_view character) {
    return !character.empty() && ConstructScanner::isPatternBlank(characterAt(character, 0).first);
}

// The first position at or after `from` whose character is a blank or one of `marks`, or npos.
std::size_t nextBlankOr(std::string_view text, std::size_t from, std::string_view marks) {
    for (std::size_t position = from; position < text.size();) {
        const unsigned char byte = static_cast<unsigned char>(text[position]);
        // Marks are compared with single bytes here, so they must be ASCII. Longer characters are
        // decoded whole, which also finds blanks outside ASCII and gives the position of their
        // first byte.
        if (byte < 0x80) {
            if (marks.find(static_cast<char>(byte)) != npos ||
                ConstructScanner::isPatternBlank(byte)) {
                return position;
            }
            ++position;
            continue;
        }
        const auto [character, next] = characterAt(text, position);
        if (ConstructScanner::isPatternBlank(character)) {
            return position;
        }
        position = next;
    }
    return npos;
}

// `text.find(character, from)` for calls whose `from` never decreases: a result still at or
// after `from` is reused, so the calls together read the text once.
class ForwardFind {
public:
    ForwardFind(std::string_view text, char character)
        : text_(text)
        , character_(character) {}

    std::size_t from(std::size_t start) {
        // With a result of 9, a start of 4 gets 9 again and a start of 10 searches anew. A result
        // of npos is kept for good, as a later start cannot find more.
        if (!searched_ || (found_ != npos && found_ < start)) {
            found_ = text_.find(character_, start);
            searched_ = true;
        }
        return found_;
    }

private:
    std::string_view text_;
    char character_;
    bool searched_ = false;
    std::size_t found_ = npos;
};

// `begin` must not lie past the end of the text, or `substr` throws.
std::string slice(std::string_view text, std::size_t begin, std::size_t end) {
    return std::string(text.substr(begin, end - begin));
}

} // namespace

bool ConstructScanner::isPatternBlank(char32_t character) {
    return sys::unicode::isWhiteSpace(static_cast<std::int32_t>(character));
}

// "sum_(n=1)^10 x" gives "sum", "_(", "n", "=", "1", ")^" and "10". Pieces that are absent stay in
// the list as empty strings, so each sum takes up seven places.
std::vector<std::string> ConstructScanner::sumGroups(std::string_view text) {
    std::vector<std::string> groups;
    ForwardFind equals(text, '=');
    // The last ")" before `closeLimit`, read forward as the limit grows.
    std::size_t lastClose = npos;
    std::size_t closeLimit = 0;
    bool stopSearched = false;
    std::size_t stop = npos;

    for (std::size_t start = text.find("sum"); start != npos;) {
        std::size_t index = start + 3;
        if (index < text.size() && text[index] == '_') {
            ++index;
        }
        if (index < text.size() && text[index] == '(') {
            ++index;
        }
        // The index runs at most to the first "="; from there (or from an earlier ")") the
        // bound runs up to the first blank, "^" or ")", which must be a ")".
        const std::size_t equalsAt = std::min(equals.from(index), text.size());
        // `equalsAt` does not go back from one sum to the next, so an earlier stop still holds
        // while it is not before it. The flag tells a search that found nothing from one not yet
        // made.
        if (!stopSearched || (stop != npos && stop < equalsAt)) {
            stopSearched = true;
            stop = nextBlankOr(text, equalsAt, "^)");
        }
        for (; closeLimit < equalsAt; ++closeLimit) {
            if (text[closeLimit] == ')') {
                lastClose = closeLimit;
            }
        }
        std::size_t close = npos;
        std::size_t indexEnd = 0;
        std::string_view equalsSign;
        std::size_t boundBegin = 0;
        if (stop != npos && text[stop] == ')') {
            close = stop;
            indexEnd = equalsAt;
            equalsSign = text.substr(equalsAt, equalsAt < text.size() ? 1 : 0);
            boundBegin = equalsAt + equalsSign.size();
        } else if (lastClose != npos && lastClose >= index) {
            close = lastClose;
            indexEnd = lastClose;
            boundBegin = lastClose;
        } else {
            start = text.find("sum", start + 1);
            continue;
        }
        std::size_t tailBegin = close + 1;
        if (tailBegin < text.size() && text[tailBegin] == '^') {
            ++tailBegin;
        }
        const std::size_t tailEnd = std::min(nextBlankOr(text, tailBegin, ""), text.size());
        groups.insert(groups.end(),
                      {"sum", slice(text, start + 3, index), slice(text, index, indexEnd),
                       std::string(equalsSign), slice(text, boundBegin, close),
                       slice(text, close, tailBegin), slice(text, tailBegin, tailEnd)});
        // Goes on behind the tail, so a "sum" inside the tail does not start a group of its own.
        start = text.find("sum", tailEnd);
    }
    return groups;
}

// "lim_(x->0) f" with the arrow "->" gives "lim_", "(", "x", "->", "0", ")" and " f". The arrow
// must be two bytes long, as two bytes are compared with it.
std::vector<std::string> ConstructScanner::limitGroups(std::string_view text,
                                                       std::string_view arrow) {
    ForwardFind arrowStart(text, arrow.front());
    ForwardFind closing(text, ')');
    for (std::size_t start = text.find("lim_("); start != npos;
         start = text.find("lim_(", start + 1)) {
        const std::size_t variable = start + 5;
        const std::size_t arrowAt = arrowStart.from(variable);
        if (arrowAt == npos) {
            break;
        }
        // The first byte that could begin an arrow decides: in "lim_(-x->0)" that is the minus
        // before x, so this start is given up and the next "lim_(" is tried.
        if (text.substr(arrowAt, 2) != arrow) {
            continue;
        }
        const std::size_t close = closing.from(arrowAt + 2);
        // With no ")" from here on, later starts cannot close either, so the search ends.
        if (close == npos) {
            break;
        }
        return {"lim_",
                "(",
                slice(text, variable, arrowAt),
                std::string(arrow),
                slice(text, arrowAt + 2, close),
                ")",
                slice(text, close + 1, text.size())};
    }
    return {};
}

// "\sqrt [3]{x}" gives "\sqrt", " [", "3", "]" and "{x}": blanks before the bracket stay in the
// second piece. A root without an index is passed over.
std::vector<std::string> ConstructScanner::rootIndexGroups(std::string_view text) {
    for (std::size_t start = text.find("\\sqrt"); start != npos;
         start = text.find("\\sqrt", start + 1)) {
        std::size_t opening = start + 5;
        while (opening < text.size() && text[opening] == ' ') {
            ++opening;
        }
        if (opening == text.size() || text[opening] != '[') {
            continue;
        }
        const std::size_t close = text.find(']', opening + 1);
        if (close == npos) {
            break;
        }
        return {"\\sqrt", slice(text, start + 5, opening + 1), slice(text, opening + 1, close), "]",
                slice(text, close + 1, text.size())};
    }
    return {};
}

namespace {

// The end of the run of characters from `from` on that are none of `stops`. The stops are ASCII,
// which no byte of a longer UTF-8 character (nor of a malformed one) equals.
std::size_t endOfRunWithout(std::string_view text, std::size_t from, std::string_view stops) {
    return std::min(text.find_first_of(stops, from), text.size());
}

// The end of an optional `character` at `from`.
std::size_t afterOptional(std::string_view text, std::size_t from, char character) {
    return from < text.size() && text[from] == character ? from + 1 : from;
}

} // namespace

// Tells whether the first match uses up every "^"; false also when there is none. "x^2+y^2" holds
// one match, since without a bracket the run goes to the end, but in "x^{2}+y^2" the match ends at
// "}" and a second "^" follows.
bool ConstructScanner::holdsOnePowerMatch(std::string_view text) {
    const std::size_t start = text.find('^');
    if (start == npos) {
        return false;
    }
    std::size_t end = endOfRunWithout(text, start + 1, "{(");
    // The order matters: "({" is passed as a whole, but of "{(" just the "{".
    end = afterOptional(text, afterOptional(text, end, '('), '{');
    end = endOfRunWithout(text, end, "})");
    end = afterOptional(text, afterOptional(text, end, '}'), ')');
    return text.find('^', end) == npos;
}

// Each part runs to the end of the text when its stop is absent, so "integral x + integral y"
// counts as one match.
bool ConstructScanner::holdsOneIntegralMatch(std::string_view text) {
    constexpr std::string_view head = "integral";
    const std::size_t start = text.find(head);
    if (start == npos) {
        return false;
    }
    std::size_t end = afterOptional(text, start + head.size(), '_');
    end = afterOptional(text, endOfRunWithout(text, end, "^"), '^');
    end = afterOptional(text, endOfRunWithout(text, end, ")"), ')');
    return text.find(head, end) == npos;
}

// Moves from "sum_(" to "=" to "^" as characters come in. A blank after the "=" ends the wait, and
// it takes a new "sum_(" and "=" to begin again: "sum_(n=1)^" completes the head, "sum_(n=1 )^"
// does not. Once set, `complete_` is not taken back here.
void ConstructScanner::SumHeadCheck::append(std::string_view character, std::string_view text) {
    if (awaitingCaret_) {
        if (character == "^") {
            complete_ = true;
        } else if (isBlankCharacter(character)) {
            awaitingCaret_ = false;
        }
    }
    if (awaitingEquals_ && character == "=") {
        awaitingEquals_ = false;
        awaitingCaret_ = true;
    }
    if (text.ends_with("sum_(")) {
        awaitingEquals_ = true;
    }
}

} // namespace velmora
