/*
 * Keeps the live recorders as a chain under one mutex: constructing one puts it on top, destroying
 * it brings back the one below. A report goes to the top recorder, or to the standard error when
 * there is none.
 */
#include "system/sdk/dependencies/IssueReporting.hpp"

#include <cstdio>
#include <mutex>

namespace sys::sdk {
namespace {

std::mutex& recorderMutex() {
    static std::mutex mutex;
    return mutex;
}

IssueRecorder*& currentRecorder() {
    static IssueRecorder* recorder = nullptr;
    return recorder;
}

} // namespace

void reportIssue(const std::string& description) {
    std::lock_guard lock(recorderMutex());
    if (IssueRecorder* recorder = currentRecorder()) {
        recorder->record(description);
        return;
    }
    std::fprintf(stderr, "Issue: %s\n", description.c_str());
}

IssueRecorder::IssueRecorder() {
    std::lock_guard lock(recorderMutex());
    previous_ = currentRecorder();
    currentRecorder() = this;
}

IssueRecorder::~IssueRecorder() {
    std::lock_guard lock(recorderMutex());
    // Recorders must end in reverse order of creation, or this would bring back one that is gone.
    currentRecorder() = previous_;
}

std::vector<std::string> IssueRecorder::issues() const {
    std::lock_guard lock(recorderMutex());
    return issues_;
}

// The caller, reportIssue, already holds the mutex, which is not recursive, so this must not lock
// it.
void IssueRecorder::record(const std::string& description) {
    issues_.push_back(description);
}

} // namespace sys::sdk
