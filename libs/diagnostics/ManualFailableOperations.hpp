// Timed operations whose start is handed back to the caller as an opaque token, which the
// caller passes back at the end.
#pragma once

#include "libs/diagnostics/FailableOperations.hpp"

namespace lurkwell {

struct ManualFailableOperations {
    // Gives the token; may throw.
    using TrackStarted =
        std::function<std::string(const DebugEvent& event, const std::string& file,
                                  const std::string& function, std::uint64_t line)>;
    // May throw when the token cannot be read.
    using TrackEnded = std::function<void(const std::string& token, const std::string& file,
                                          const std::string& function, std::uint64_t line)>;
    using TrackFailed = std::function<void(const std::string& token, std::exception_ptr error,
                                           const std::string& file, const std::string& function,
                                           std::uint64_t line)>;

    TrackStarted trackStarted;
    TrackEnded trackCompleted;
    TrackFailed trackFailed;
    TrackEnded trackCanceled;
    std::function<ManualFailableOperations(const std::vector<std::string>& categories)> pullback;
    std::function<ManualFailableOperations(const ValueProviders& providers)> withDefaults;

    // trackStarted gives the empty token; nothing is recorded or thrown.
    static ManualFailableOperations noop();
    // Reports each tracking call; trackStarted then gives the empty token.
    static ManualFailableOperations failing(IssueReporter report = reportUnimplementedCall);
};

} // namespace lurkwell
