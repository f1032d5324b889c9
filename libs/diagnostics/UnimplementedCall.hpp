// Where the failing forms of the client interfaces report a call that a test did not set up:
// the dependency kit's issue reporting unless a caller hands another reporter.
#pragma once

#include "system/sdk/dependencies/IssueReporting.hpp"

#include <functional>
#include <string>

namespace lurkwell {

// Receives the description of the unimplemented call ("Lurkwell.track(…)").
using IssueReporter = std::function<void(const std::string& description)>;

inline void reportUnimplementedCall(const std::string& description) {
    sys::sdk::reportIssue(description);
}

} // namespace lurkwell
