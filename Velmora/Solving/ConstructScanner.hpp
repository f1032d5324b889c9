// Forward scans that find what the solving engine's construct patterns match, in time linear in
// the text. The patterns themselves backtrack: the sum pattern cubically and the limit and root
// index patterns quadratically on heads that never close.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Each function gives what `ParserUtilities::regexMatches` gives for the pattern named beside it:
// the texts of groups 1 to k of every match, in order; an empty list when nothing matches.
// "Blank" is the pattern language's "\s": a character of the White_Space property.
class ConstructScanner {
public:
    // (sum)([_]?[\(]?)([^=]*)([=]?)([^\s\^\)]*)(\)[\^]?)([^\s]*): "sum", "_" and "(" when present,
    // the index up to the last point from which a ")" comes before any blank or "^", "=" and the
    // bound when the index reaches the first "=", ")" with an optional "^", and the following
    // non-blank run.
    static std::vector<std::string> sumGroups(std::string_view text);

    // (lim_)(\()([^-]*)(->)([^\)]*)(\))([\s\S]*) for the arrow "->", and the same with "<" and
    // "<-" for "<-": the first "lim_(" whose first arrow character after it starts the arrow, with
    // a ")" after the arrow; the match runs to the end of the text.
    static std::vector<std::string> limitGroups(std::string_view text, std::string_view arrow);

    // (\\sqrt)([ ]*\[)([^\]]*)(\])([\s\S]*): the first "\sqrt", blanks (" ") and "[" with a "]"
    // after it; the match runs to the end of the text.
    static std::vector<std::string> rootIndexGroups(std::string_view text);

    // Whether (\^)([^\{\(]*)([\(]?[\{]?)([^\}\)]*)([\}]?[\)]?) matches the text exactly once, and
    // whether (integral)([_]?)([^\^]*)([\^]?)([^\)]*[\)]?) does. The renderers take a construct's
    // groups only from a text with one match, so a text with thousands of matches is told apart
    // without collecting them. Each match starts at the first "^" (or "integral") after the one
    // before and every group after the first can be empty, so the first match is the greedy
    // reading from the first start, and another follows when a start lies after its end.
    static bool holdsOnePowerMatch(std::string_view text);
    static bool holdsOneIntegralMatch(std::string_view text);

    static bool isPatternBlank(char32_t character);

    // Tells, character by character, whether a growing text holds a complete sum head (index,
    // lower bound, "^"): a match of (sum_\([^=]*=[^\s\^]*\^[^\s\(]*), "sum_(", text without
    // "=", "=", text without blank or "^", then "^". Once complete, a head stays complete
    // whatever follows.
    class SumHeadCheck {
    public:
        // `character` is one UTF-8 character; `text` is the whole text including it.
        void append(std::string_view character, std::string_view text);
        bool complete() const { return complete_; }

    private:
        bool awaitingEquals_ = false;
        bool awaitingCaret_ = false;
        bool complete_ = false;
    };
};

} // namespace velmora
