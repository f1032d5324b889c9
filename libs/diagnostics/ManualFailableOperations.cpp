#include "libs/diagnostics/ManualFailableOperations.hpp"

#include "libs/diagnostics/ErrorCode.hpp"

namespace lurkwell {

ManualFailableOperations ManualFailableOperations::noop() {
    auto ignore = [](const std::string&, const std::string&, const std::string&, std::uint64_t) {};
    return ManualFailableOperations{
        [](const DebugEvent&, const std::string&, const std::string&, std::uint64_t) {
            return std::string();
        },
        ignore,
        [](const std::string&, std::exception_ptr, const std::string&, const std::string&,
           std::uint64_t) {},
        ignore,
        [](const std::vector<std::string>&) { return noop(); },
        [](const ValueProviders&) { return noop(); },
    };
}

ManualFailableOperations ManualFailableOperations::failing(IssueReporter report) {
    auto reporting = [report](std::string name) {
        return [report, name](const std::string& token, const std::string&, const std::string&,
                              std::uint64_t) {
            report("ManualFailableOperations." + name + "(" + token + ")");
        };
    };
    return ManualFailableOperations{
        [report](const DebugEvent& event, const std::string&, const std::string&, std::uint64_t) {
            report("ManualFailableOperations.trackStarted(" + event.debugDescription() + ")");
            return std::string();
        },
        reporting("trackCompleted"),
        [report](const std::string& token, std::exception_ptr error, const std::string&,
                 const std::string&, std::uint64_t) {
            report("ManualFailableOperations.trackFailed(" + token + ", " +
                   errorDescription(error) + ")");
        },
        reporting("trackCanceled"),
        [report](const std::vector<std::string>&) { return failing(report); },
        [report](const ValueProviders&) { return failing(report); },
    };
}

} // namespace lurkwell
