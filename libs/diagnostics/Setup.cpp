/*
 * Asks the service for its setup and turns the outcome into stored rules, a diagnostic event and a
 * running batch timer. A request error goes to fallBack, which works from the stored response or,
 * without one, queues a direct report and schedules another Setup with a higher failure count.
 * Other exceptions leave throwingMain and are left to the ThrowingOperation base and its error
 * wrapper.
 */
#include "libs/diagnostics/Setup.hpp"

#include "libs/diagnostics/DebugLog.hpp"
#include "libs/diagnostics/RetryDelay.hpp"
#include "libs/diagnostics/SamplingRule.hpp"
#include "libs/diagnostics/SelfDiagnosticEvents.hpp"
#include "libs/diagnostics/SendDirectEvents.hpp"

namespace lurkwell {

Setup::Setup(std::int64_t previousFailures, AddEvent::AddEventFunction addEvent,
             StartPeriodicBatchSend startPeriodicBatchSend,
             std::function<bool()> shouldSendEventsWhenSetupResponseNotPresent,
             Environment environment)
    : ThrowingOperation(selfDiagnostic::setupErrorWrapper(), std::move(environment))
    , previousFailures_(previousFailures)
    , addEvent_(std::move(addEvent))
    , startPeriodicBatchSend_(std::move(startPeriodicBatchSend))
    , shouldSendEventsWhenSetupResponseNotPresent_(
          std::move(shouldSendEventsWhenSetupResponseNotPresent)) {}

void Setup::throwingMain() {
    const Environment& env = environment();
    const sys::Date start = env.timeProvider.time();
    std::optional<DecodedSetupResponse> response;
    try {
        response.emplace(env.apiManager.setup());
    } catch (const RequestExecutor::Error& error) {
        debugLog().error(std::string("Setup failed: ") + error.debugDescription());
        fallBack(std::current_exception(), env.timeProvider.time().timeIntervalSince(start));
        return;
    }
    debugLog().info("Setup successful: " + response->description());
    // Both conditions matter: an empty list without errors is the service's own choice and is
    // stored as it is. If one rule of three fails, the two readable ones are used unchanged.
    if (response->setupResponse.rules.empty() && !response->rulesErrors.empty()) {
        // Every rule of the reply failed to decode. An empty list would keep nothing and delete
        // every queued event; until the service sends rules this build can read, send them all.
        response->setupResponse.rules = {SamplingRule::standard(true)};
    }
    // Stored before the periodic sending starts, because SendNextBatch takes its rules from this
    // storage and not from the response held here.
    env.setupResponseStorage.withExclusiveAccess(
        true,
        [&](MutexFileHandler<SetupResponse>& handler) { handler.write(response->setupResponse); });
    addEvent_(selfDiagnostic::setupCompletedEvent(
        response->rulesErrors, env, env.timeProvider.time().timeIntervalSince(start)));
    startPeriodicBatchSend_(response->setupResponse.sendNextBatchInterval);
}

void Setup::fallBack(std::exception_ptr error, double duration) {
    const Environment& env = environment();
    DebugEventWithMetadata event = selfDiagnostic::setupFailedEvent(error, env, duration);
    // waits for the lock: a reader elsewhere must not cost this process its stored rules
    const std::optional<SetupResponse> stored = env.setupResponseStorage.withExclusiveAccess(
        true, [](MutexFileHandler<SetupResponse>& handler) { return handler.read(); });
    // A stored response is enough to work with, so this branch starts the uploads with its
    // interval and schedules no further setup attempt.
    if (stored) {
        event.info.insert_or_assign("cached_setup_response_exists", true);
        addEvent_(std::move(event));
        startPeriodicBatchSend_(stored->sendNextBatchInterval);
        return;
    }
    event.info.insert_or_assign("cached_setup_response_exists", false);
    const auto queue = env.queue.lock();
    const auto scheduler = env.scheduler.lock();
    // Both are checked before anything is queued, so the failure report is not sent off without a
    // retry to follow it.
    if (!queue || !scheduler) {
        return; // the engine is gone
    }
    // Starts with zero failures of its own: the retries of this report are counted apart from
    // those of the setup.
    queue->add(std::make_shared<SendDirectEvents>(
        std::vector<DebugEventWithMetadata>{std::move(event)}, 0, env));
    if (shouldSendEventsWhenSetupResponseNotPresent_()) {
        // No interval is known without a response, so the callback receives none and has to settle
        // it itself.
        startPeriodicBatchSend_(std::nullopt);
    }
    // The delay uses the current count and the next operation gets one more: after 2 earlier
    // failures this waits retryDelay(2), and the new Setup would wait retryDelay(3). The callbacks
    // and the environment are copied because this operation may have ended by then.
    scheduler->schedule(
        retryDelay(previousFailures_),
        [failures = previousFailures_, addEvent = addEvent_, start = startPeriodicBatchSend_,
         should = shouldSendEventsWhenSetupResponseNotPresent_, env] {
            if (const auto later = env.queue.lock()) {
                later->add(std::make_shared<Setup>(failures + 1, addEvent, start, should, env));
            }
        });
}

} // namespace lurkwell
