/*
 * Tracks the start and end of operations that can fail, and pairs the two through a timing cache.
 * A start pushes the event's categories and id, and an end pops with its own, so both calls must
 * pass the same categories and id for a duration to be found. The status and timing values are
 * then set on the event, which goes to `track`. Adding a prefix or default info returns a new live
 * instance around a wrapped `track`, so such layers can be nested.
 */
#include "libs/diagnostics/FailableOperations.hpp"

#include "libs/diagnostics/ErrorCode.hpp"
#include "libs/diagnostics/FailableOperationEvents.hpp"

namespace lurkwell {

FailableOperations FailableOperations::live(EventTrack track, TimingCache cache) {
    // Shared by the three ways an operation can end, which differ only in status text and error.
    // The closures hold copies of the cache, so pairing a start with its end relies on those
    // copies sharing their entries.
    auto trackEnd = [track, cache](const DebugEvent& event, const std::optional<std::string>& id,
                                   const char* status, std::exception_ptr error,
                                   const std::string& file, const std::string& function,
                                   std::uint64_t line) {
        // Pops with the categories as the caller passed them, before the status is appended. With
        // "completed" included, the key would differ from the one the start pushed.
        const TimingCache::PopResult popped = cache.pop(event.categories, id);
        tamblin::JSONValue::Object own{{failableOperationIdKey, optionalText(id)}};
        if (const auto* matched = std::get_if<TimingCache::MatchedPush>(&popped)) {
            // The operation that just ended is counted too, so a remaining count of 1 is reported
            // as 2.
            own.emplace(failableOperationConcurrentCountKey, matched->remaining + 1);
            own.emplace(failableOperationDurationKey, matched->duration);
        } else {
            // An end without a matching start is still tracked, with a count of 0 and a null
            // duration.
            own.emplace(failableOperationConcurrentCountKey, 0);
            own.emplace(failableOperationDurationKey, tamblin::JSONValue::null());
        }
        track(endEvent(event, status, own, error), file, function, line);
    };
    return FailableOperations{
        [track, cache](const DebugEvent& event, const std::optional<std::string>& id,
                       const std::string& file, const std::string& function, std::uint64_t line) {
            // Pushed before tracking, because the event carries the count that push returns.
            const std::int64_t count = cache.push(event.categories, id);
            track(withStatus(event, "started",
                             {{failableOperationConcurrentCountKey, count},
                              {failableOperationIdKey, optionalText(id)}}),
                  file, function, line);
        },
        [trackEnd](const DebugEvent& event, const std::optional<std::string>& id,
                   const std::string& file, const std::string& function, std::uint64_t line) {
            // The null error leaves the event's own description and error code in place.
            trackEnd(event, id, "completed", nullptr, file, function, line);
        },
        [trackEnd](const DebugEvent& event, const std::optional<std::string>& id,
                   std::exception_ptr error, const std::string& file, const std::string& function,
                   std::uint64_t line) {
            trackEnd(event, id, "failed", error, file, function, line);
        },
        [trackEnd](const DebugEvent& event, const std::optional<std::string>& id,
                   const std::string& file, const std::string& function, std::uint64_t line) {
            trackEnd(event, id, "canceled", nullptr, file, function, line);
        },
        [track, cache](const std::vector<std::string>& categories) {
            // The cache sees categories without the prefix, so it is given the prefix through
            // pullback; otherwise equal categories under two prefixes would share timings. Layers
            // apply from the inside out: prefix "a", then "b" on the result, turns "load" into
            // "a", "b", "load".
            return live(
                [track, categories](const DebugEvent& event, const std::string& file,
                                    const std::string& function, std::uint64_t line) {
                    track(withCategoriesInFront(categories, event), file, function, line);
                },
                cache.pullback(categories));
        },
        [track, cache](const ValueProviders& providers) {
            // The defaults are added after the status info is set, so a provider cannot replace
            // the id, count or duration. The cache is passed on unchanged because info plays no
            // part in matching a start with its end.
            return live(
                [track, providers](const DebugEvent& event, const std::string& file,
                                   const std::string& function, std::uint64_t line) {
                    track(withDefaultInfo(providers, event), file, function, line);
                },
                cache);
        },
    };
}

FailableOperations FailableOperations::noop() {
    // One function fits the three calls that take no error. The last two members call noop() only
    // when they are invoked, so building an instance does not recurse without end.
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

// Each tracking call is passed to `report` as text with the method's name, the event and the id,
// and nothing is tracked. The call site is ignored.
FailableOperations FailableOperations::failing(IssueReporter report) {
    auto reporting = [report](std::string name) {
        // The returned function outlives this call, so it keeps its own copies of the reporter and
        // the name.
        return [report, name](const DebugEvent& event, const std::optional<std::string>& id,
                              const std::string&, const std::string&, std::uint64_t) {
            report("FailableOperations." + name + "(" + event.debugDescription() +
                   ", id: " + id.value_or("") + ")");
        };
    };
    // The derived instances keep the same reporter but drop the categories or providers, so a
    // report shows the event just as the caller passed it.
    return FailableOperations{
        reporting("trackStarted"),
        reporting("trackCompleted"),
        [report](const DebugEvent& event, const std::optional<std::string>& id,
                 std::exception_ptr error, const std::string&, const std::string&, std::uint64_t) {
            // Written out separately because this call also carries an error; a null one appears
            // as "nil".
            report("FailableOperations.trackFailed(" + event.debugDescription() +
                   ", id: " + id.value_or("") + ", error: " + errorDescription(error) + ")");
        },
        reporting("trackCanceled"),
        [report](const std::vector<std::string>&) { return failing(report); },
        [report](const ValueProviders&) { return failing(report); },
    };
}

} // namespace lurkwell
