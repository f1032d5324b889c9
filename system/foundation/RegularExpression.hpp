// Stands for the platform's regular-expression class: ICU patterns searched over UTF-16 text.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

// A compiled pattern. Compiling is the expensive part, so callers keep one per pattern; a
// compiled pattern is immutable and may be searched from any number of threads at once.
//
// Texts are UTF-8 on the way in and out. Matching works on the UTF-16 form of the text, as the
// platform does, so locations and lengths are counted in UTF-16 code units.
class RegularExpression {
public:
    struct Capture {
        std::size_t location = 0; // UTF-16 code units from the start of the text
        std::size_t length = 0;   // UTF-16 code units
        std::string text;
    };

    // One match: captures[0] is the whole match, captures[i] the i-th group. A group that took
    // no part in the match has no capture.
    struct Match {
        std::vector<std::optional<Capture>> captures;
    };

    // Compiles with no options (case-sensitive; "." does not match line breaks). Nothing when
    // the pattern is not valid ICU syntax.
    static std::optional<RegularExpression> compile(std::string_view pattern);

    // Every non-overlapping match in the whole text, in order. An empty match is reported too,
    // and the search then goes on one character further. A match the engine gives up on (its
    // backtracking stack is exhausted) ends the search.
    std::vector<Match> matches(std::string_view text) const;

    // The first match in the whole text, if any.
    std::optional<Match> firstMatch(std::string_view text) const;

    // True when some match covers at least one character.
    bool hasNonEmptyMatch(std::string_view text) const;

private:
    struct Compiled;
    explicit RegularExpression(std::shared_ptr<const Compiled> compiled);

    std::shared_ptr<const Compiled> compiled_;
};

} // namespace sys
