// Stands for the dependency kit's issue reporting: a call nobody set up is reported, then goes on.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sys::sdk {

/// Reports an issue, such as a call to an operation a test did not supply. Outside a recorder's
/// scope it prints "Issue: <description>" to the standard error; the caller then carries on.
void reportIssue(const std::string& description);

/// While it lives, issues reported on any thread are recorded here instead of printed. Tests use
/// it to see which unimplemented calls were made. Recorders nest; the innermost one records.
class IssueRecorder {
public:
    IssueRecorder();
    ~IssueRecorder();
    IssueRecorder(const IssueRecorder&) = delete;
    IssueRecorder& operator=(const IssueRecorder&) = delete;

    std::vector<std::string> issues() const;

private:
    friend void reportIssue(const std::string& description);
    void record(const std::string& description);

    IssueRecorder* previous_;
    std::vector<std::string> issues_;
};

} // namespace sys::sdk
