/*
 * Runs regular expressions through one process-wide cache: both operations first fetch the
 * compiled pattern under a lock, then match on their own copy with no lock held.
 */
#include "Velmora/Solving/ParserUtilities.hpp"

#include <mutex>

namespace velmora {

ParserUtilities& ParserUtilities::shared() {
    static ParserUtilities instance;
    return instance;
}

std::optional<sys::RegularExpression> ParserUtilities::compiled(std::string_view pattern) const {
    {
        std::shared_lock lock(mutex_);
        if (const auto found = patterns_.find(pattern); found != patterns_.end()) {
            return found->second;
        }
    }
    // Compiling holds no lock, so lookups by other threads go on meanwhile. Two threads may
    // compile the same new pattern; try_emplace keeps the first result, and a failed compile is
    // kept as an empty optional.
    auto expression = sys::RegularExpression::compile(pattern);
    std::unique_lock lock(mutex_);
    return patterns_.try_emplace(std::string(pattern), std::move(expression)).first->second;
}

std::optional<std::vector<std::string>> ParserUtilities::regexMatches(std::string_view pattern,
                                                                      std::string_view text) const {
    const auto expression = compiled(pattern);
    if (!expression) {
        return std::nullopt;
    }
    std::vector<std::string> groups;
    for (const auto& match : expression->matches(text)) {
        // Capture 0 is the whole match, so two matches of a three-group pattern give six strings.
        for (std::size_t group = 1; group < match.captures.size(); ++group) {
            const auto& capture = match.captures[group];
            groups.push_back(capture ? capture->text : std::string());
        }
    }
    return groups;
}

bool ParserUtilities::hasMatch(std::string_view pattern, std::string_view text) const {
    const auto expression = compiled(pattern);
    return expression && expression->hasNonEmptyMatch(text);
}

} // namespace velmora
