// What every executor does with a job that throws: the error is reported on the standard error,
// naming the executor, that one job ends there, and the executor goes on with its next job.
#pragma once

#include <exception>
#include <string_view>

namespace sys {

/// Prints "Job failed on <executor>: <what the error says>" to the standard error.
void reportJobFailure(std::string_view executor, std::exception_ptr error) noexcept;

/// Runs `work`; an exception it lets out is reported as the failure of a job of `executor`.
/// True when the work ended without one.
template <class Work>
bool runReportingFailure(std::string_view executor, Work&& work) noexcept {
    try {
        work();
        return true;
    } catch (...) {
        reportJobFailure(executor, std::current_exception());
        return false;
    }
}

} // namespace sys
