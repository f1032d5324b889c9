// The regular-expression operations shared by the solving engine's text rewriters.
#pragma once

#include "system/foundation/RegularExpression.hpp"

#include <map>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Patterns come from the rewriters' constant tables. Each distinct pattern is compiled on its
// first use and kept for the life of the process, so any thread may call both operations at the
// same time without compiling again.
class ParserUtilities {
public:
    static ParserUtilities& shared();

    // Nothing when the pattern does not compile. Otherwise, for every match in order, the texts
    // of groups 1 to k (not the whole match): k strings per match. A group that matched the
    // empty string, or took no part in the match, contributes an empty string.
    std::optional<std::vector<std::string>> regexMatches(std::string_view pattern,
                                                         std::string_view text) const;

    // True when some match covers at least one character; false for a pattern that does not
    // compile.
    bool hasMatch(std::string_view pattern, std::string_view text) const;

private:
    ParserUtilities() = default;

    std::optional<sys::RegularExpression> compiled(std::string_view pattern) const;

    mutable std::shared_mutex mutex_;
    mutable std::map<std::string, std::optional<sys::RegularExpression>, std::less<>> patterns_;
};

} // namespace velmora
