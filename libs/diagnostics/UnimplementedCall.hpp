// Where the failing forms of the client interfaces report a call that a test did not set up.
#pragma once

#include <functional>
#include <string>

namespace lurkwell {

// Receives the description of the unimplemented call ("Lurkwell.track(…)").
using IssueReporter = std::function<void(const std::string& description)>;

// Writes "Unimplemented: <description>" to the standard error.
void printUnimplementedCall(const std::string& description);

} // namespace lurkwell
