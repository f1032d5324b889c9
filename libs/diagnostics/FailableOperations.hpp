// Timed operations reported as a start event and an end event (completed, failed or
// canceled); the client pairs the two by the event's categories and an optional id.
#pragma once

#include "libs/diagnostics/DebugEvent.hpp"
#include "libs/diagnostics/TimingCache.hpp"
#include "libs/diagnostics/UnimplementedCall.hpp"

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lurkwell {

// Functions that give an info value afresh each time an event is tracked.
using ValueProviders = std::map<std::string, std::function<tamblin::JSONValue()>>;

// Where the failable operations hand their events: the client's own track.
using EventTrack = std::function<void(const DebugEvent& event, const std::string& file,
                                      const std::string& function, std::uint64_t line)>;

// The info keys the failable operations set on their events.
inline constexpr const char* failableOperationIdKey = "failable_operation_id";
inline constexpr const char* failableOperationConcurrentCountKey =
    "failable_operation_concurrent_count";
inline constexpr const char* failableOperationDurationKey = "failable_operation_duration";

struct FailableOperations {
    using Track = std::function<void(const DebugEvent& event, const std::optional<std::string>& id,
                                     const std::string& file, const std::string& function,
                                     std::uint64_t line)>;
    using TrackFailed = std::function<void(
        const DebugEvent& event, const std::optional<std::string>& id, std::exception_ptr error,
        const std::string& file, const std::string& function, std::uint64_t line)>;

    Track trackStarted;
    Track trackCompleted;
    TrackFailed trackFailed;
    Track trackCanceled;
    // The same operations with the categories in front of every event's own.
    std::function<FailableOperations(const std::vector<std::string>& categories)> pullback;
    // The same operations adding the providers' values where an event lacks the key.
    std::function<FailableOperations(const ValueProviders& providers)> withDefaults;

    // Starts are pushed to the cache under (categories, id); an end pops the oldest start of its
    // key and carries the duration and how many starts were pending. Events go to `track` with
    // "started", "completed", "failed" or "canceled" after their categories.
    static FailableOperations live(EventTrack track, TimingCache cache);
    // Records nothing; its pullback and withDefaults give the no-op form again.
    static FailableOperations noop();
    // Reports each tracking call ("FailableOperations.trackStarted(<event>, id: <id>)");
    // pullback and withDefaults give failing operations without a report.
    static FailableOperations failing(IssueReporter report = reportUnimplementedCall);
};

} // namespace lurkwell
