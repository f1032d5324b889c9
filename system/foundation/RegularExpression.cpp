/*
 * Wraps ICU's regular expressions behind UTF-8 strings. compile turns a pattern into a shared,
 * constant Compiled, and the three searches run through forEachMatch, which converts the text to
 * UTF-16, builds a matcher of its own for the call and hands each match to a callback. The
 * callback's answer decides whether the search goes on, so the searches differ only in what they
 * keep and when they stop.
 */
#include "system/foundation/RegularExpression.hpp"

#include <functional>
#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace sys {

// Defined here so that the header needs no ICU types.
struct RegularExpression::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
};

namespace {

icu::UnicodeString utf16From(std::string_view text) {
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// Walks the matches of `pattern` in `text` until `visit` returns false.
void forEachMatch(const icu::RegexPattern& pattern, std::string_view text,
                  const std::function<bool(const RegularExpression::Match&)>& visit) {
    // The matcher refers to this string instead of copying it, so the string must live as long as
    // the matcher.
    const icu::UnicodeString input = utf16From(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(input, status));
    if (U_FAILURE(status)) {
        return;
    }
    const int32_t groups = matcher->groupCount();
    while (matcher->find(status) && U_SUCCESS(status)) {
        RegularExpression::Match match;
        match.captures.reserve(static_cast<std::size_t>(groups) + 1);
        // groupCount leaves out the whole match, which is group 0; hence the inclusive bound and
        // the extra reserved slot.
        for (int32_t group = 0; group <= groups; ++group) {
            const int32_t start = matcher->start(group, status);
            const int32_t end = matcher->end(group, status);
            // ICU answers -1 as the start of a group that took no part. An empty capture is still
            // stored, so that indexes keep matching group numbers.
            if (U_FAILURE(status) || start < 0) {
                // ICU calls do nothing once the status holds a failure, so it is cleared before
                // the next group is read.
                status = U_ZERO_ERROR;
                match.captures.emplace_back(std::nullopt);
                continue;
            }
            RegularExpression::Capture capture;
            // Counts UTF-16 units, not bytes: in "é1" the "1" is at location 1, although its UTF-8
            // offset is 2.
            capture.location = static_cast<std::size_t>(start);
            capture.length = static_cast<std::size_t>(end - start);
            input.tempSubStringBetween(start, end).toUTF8String(capture.text);
            match.captures.emplace_back(std::move(capture));
        }
        if (!visit(match)) {
            return;
        }
    }
}

} // namespace

RegularExpression::RegularExpression(std::shared_ptr<const Compiled> compiled)
    : compiled_(std::move(compiled)) {}

std::optional<RegularExpression> RegularExpression::compile(std::string_view pattern) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parse_error{};
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(utf16From(pattern), 0, parse_error, status));
    if (U_FAILURE(status) || !compiled) {
        return std::nullopt;
    }
    // Copies of the expression share this one pattern instead of compiling it again.
    return RegularExpression(std::make_shared<const Compiled>(Compiled{std::move(compiled)}));
}

std::vector<RegularExpression::Match> RegularExpression::matches(std::string_view text) const {
    std::vector<Match> found;
    forEachMatch(*compiled_->pattern, text, [&](const Match& match) {
        found.push_back(match);
        return true;
    });
    return found;
}

std::optional<RegularExpression::Match> RegularExpression::firstMatch(std::string_view text) const {
    std::optional<Match> first;
    forEachMatch(*compiled_->pattern, text, [&](const Match& match) {
        first = match;
        // Stops the walk, so later matches are never searched for.
        return false;
    });
    return first;
}

bool RegularExpression::hasNonEmptyMatch(std::string_view text) const {
    bool found = false;
    forEachMatch(*compiled_->pattern, text, [&](const Match& match) {
        // An empty match does not settle the answer: "a*" on "ba" first matches nothing at 0, then
        // "a" at 1, which ends the walk.
        found = match.captures.front()->length > 0;
        return !found;
    });
    return found;
}

} // namespace sys
