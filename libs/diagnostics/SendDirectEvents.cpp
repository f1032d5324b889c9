/*
 * Makes one upload attempt for a list held in memory and, when it fails, hands the list on to a
 * fresh operation. The list passes through sampledForDirectSend, then to the API manager. An
 * exception there schedules a closure that carries copies of the list, the failure count and the
 * environment, and later queues the successor with the count raised by one.
 */
#include "libs/diagnostics/SendDirectEvents.hpp"

#include "libs/diagnostics/RetryDelay.hpp"
#include "libs/diagnostics/SelfDiagnosticEvents.hpp"

namespace lurkwell {

SendDirectEvents::SendDirectEvents(std::vector<DebugEventWithMetadata> debugEvents,
                                   std::int64_t previousFailures,
                                   ThrowingOperation::Environment environment)
    : EngineOperation(environment.engine)
    , debugEvents_(std::move(debugEvents))
    , previousFailures_(previousFailures)
    , environment_(std::move(environment)) {}

std::vector<DebugEventWithMetadata>
sampledForDirectSend(const std::vector<DebugEventWithMetadata>& events,
                     const ThrowingOperation::Environment& environment) {
    std::optional<SetupResponse> stored;
    try {
        stored = environment.setupResponseStorage.withExclusiveAccess(
            true, [](MutexFileHandler<SetupResponse>& handler) { return handler.read(); });
    } catch (...) {
        stored.reset();
    }
    // Without stored rules nothing can be judged, so the list passes whole; an empty stored rule
    // list is different and still goes through shouldSend.
    if (!stored) {
        return events;
    }
    std::vector<DebugEventWithMetadata> kept;
    for (const DebugEventWithMetadata& event : events) {
        if (SamplingRule::shouldSend(event, environment.userInfo.isPremium(),
                                     environment.userInfo.isVorbin(),
                                     environment.userInfo.experiments(), stored->rules)) {
            kept.push_back(event);
        }
    }
    return kept;
}

void SendDirectEvents::run() {
    const std::vector<DebugEventWithMetadata> kept =
        sampledForDirectSend(debugEvents_, environment_);
    const sys::Date start = environment_.timeProvider.time();
    std::exception_ptr failure;
    try {
        environment_.apiManager.sendEvents(kept, false);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        return;
    }
    // Taken before the retry is scheduled, so the reported duration covers the attempt and not the
    // waiting time after it.
    const double duration = environment_.timeProvider.time().timeIntervalSince(start);
    const auto scheduler = environment_.scheduler.lock();
    if (!scheduler) {
        return;
    }
    // The closure owns copies because this operation may be gone when it runs. It takes the full
    // debugEvents_, not the sampled list, so the next attempt samples again by the rules stored
    // then.
    scheduler->schedule(
        retryDelay(previousFailures_), [events = debugEvents_, failures = previousFailures_,
                                        environment = environment_, failure, duration]() mutable {
            DebugEventWithMetadata failed = selfDiagnostic::networkOperationFailedEvent(
                environment.timeProvider.time(), failure, duration, environment.idGenerator,
                environment.infoProviders);
            // With 50 events, erasing from index 49 leaves 49 and the push below makes 50 again,
            // so a later failure replaces the one before it. With 49 events nothing is erased.
            if (events.size() >= maximumEvents) {
                events.erase(events.begin() + (maximumEvents - 1),
                             events.end()); // keep the first events and the newest failure
            }
            events.push_back(std::move(failed));
            if (const auto queue = environment.queue.lock()) {
                queue->add(std::make_shared<SendDirectEvents>(std::move(events), failures + 1,
                                                              std::move(environment)));
            }
        });
}

} // namespace lurkwell
