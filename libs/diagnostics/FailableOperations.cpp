#include "libs/diagnostics/FailableOperations.hpp"

#include "libs/diagnostics/ErrorCode.hpp"

namespace lurkwell {

FailableOperations FailableOperations::noop() {
    auto ignore = [](const DebugEvent&, const std::optional<std::string>&, const std::string&,
                     const std::string&, std::uint64_t) {};
    return FailableOperations{
        ignore,
        ignore,
        [](const DebugEvent&, const std::optional<std::string>&, std::exception_ptr,
           const std::string&, const std::string&, std::uint64_t) {},
        ignore,
        [](const std::vector<std::string>&) { return noop(); },
        [](const ValueProviders&) { return noop(); },
    };
}

FailableOperations FailableOperations::failing(IssueReporter report) {
    auto reporting = [report](std::string name) {
        return [report, name](const DebugEvent& event, const std::optional<std::string>& id,
                              const std::string&, const std::string&, std::uint64_t) {
            report("FailableOperations." + name + "(" + event.debugDescription() +
                   ", id: " + id.value_or("") + ")");
        };
    };
    return FailableOperations{
        reporting("trackStarted"),
        reporting("trackCompleted"),
        [report](const DebugEvent& event, const std::optional<std::string>& id,
                 std::exception_ptr error, const std::string&, const std::string&, std::uint64_t) {
            report("FailableOperations.trackFailed(" + event.debugDescription() +
                   ", id: " + id.value_or("") + ", error: " + errorDescription(error) + ")");
        },
        reporting("trackCanceled"),
        [report](const std::vector<std::string>&) { return failing(report); },
        [report](const ValueProviders&) { return failing(report); },
    };
}

} // namespace lurkwell
