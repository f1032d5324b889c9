// Timed operations whose start is handed back to the caller as an opaque token, which the
// caller passes back at the end.
#pragma once

#include "libs/diagnostics/ErrorCode.hpp"
#include "libs/diagnostics/FailableOperations.hpp"
#include "libs/storage/TorvChronel/TimeProvider.hpp"

#include <stdexcept>

namespace lurkwell {

struct ManualFailableOperations {
    // Why a token could not be read.
    class Error : public std::runtime_error, public CodedError {
    public:
        enum class Kind { cannotDecodeBase64, cannotDecodeJson };
        // "Cannot decode base64 string: <token>"
        static Error cannotDecodeBase64(const std::string& token);
        // "Cannot decode JSON: <the decoding error's description>"
        static Error cannotDecodeJson(const std::string& decodingError);

        Kind kind() const { return kind_; }
        std::int64_t errorCode() const override { return static_cast<std::int64_t>(kind_); }

    private:
        Error(Kind kind, const std::string& description)
            : std::runtime_error(description)
            , kind_(kind) {}
        Kind kind_;
    };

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

    // Events go to `track` with the prefix in front of their categories; a start answers a
    // token (Base64 of the JSON {id, startTime, debugEvent}) from which the end rebuilds the
    // event, so nothing is remembered here. Ids come from `idGenerator`.
    static ManualFailableOperations live(EventTrack track, std::vector<std::string> prefix,
                                         std::function<std::string()> idGenerator,
                                         torvchronel::TimeProvider timeProvider);
    // trackStarted gives the empty token; nothing is recorded or thrown.
    static ManualFailableOperations noop();
    // Reports each tracking call; trackStarted then gives the empty token.
    static ManualFailableOperations failing(IssueReporter report = reportUnimplementedCall);
};

} // namespace lurkwell
