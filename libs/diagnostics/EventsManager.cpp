/*
 * Wires the diagnostics engine together around one shared Engine. A tracked event gets its
 * provider values, goes into the pending list and is picked up by a queued AddEvent. Batches are
 * queued by the repeating timer, which setup starts, or by sendNextBatch, in both cases inside a
 * back-off operation. The functions that live returns own the engine, while operations and timers
 * reach it through weak pointers.
 */
#include "libs/diagnostics/EventsManager.hpp"

#include "libs/diagnostics/AddEvent.hpp"
#include "libs/diagnostics/DebugLog.hpp"
#include "libs/diagnostics/OperationWithBackoff.hpp"
#include "libs/diagnostics/SendNextBatch.hpp"
#include "libs/diagnostics/Setup.hpp"
#include "libs/diagnostics/StorableInfo.hpp"
#include "libs/diagnostics/WriteProcessID.hpp"
#include "libs/foundation/DictionaryHelpers.hpp"
#include "system/runtime/Fatal.hpp"
#include "system/runtime/ScopedBlockingCall.hpp"

#include <cmath>
#include <condition_variable>
#include <mutex>

namespace lurkwell {
namespace {

// Stops the process once every operation queued before it has run.
class Crash : public EngineOperation {
public:
    Crash(const void* engine, std::string message, std::string file, std::uint64_t line)
        : EngineOperation(engine)
        , message_(std::move(message))
        , file_(std::move(file))
        , line_(line) {}

    void run() override {
        sys::fatal(message_ + ", file " + file_ + ", line " + std::to_string(line_));
    }

private:
    std::string message_;
    std::string file_;
    std::uint64_t line_;
};

// State shared by the returned functions, the operations and the timer. The dependencies must stay
// declared before the environment, which is built from them. The engine's address is its identity
// for EngineOperation::isRunningOn, which is one reason it must not be copied.
struct Engine {
    explicit Engine(EventsManager::Dependencies deps)
        : dependencies(std::move(deps))
        , environment{dependencies.apiManager,
                      dependencies.infoProviders,
                      dependencies.idGenerator,
                      dependencies.queue,
                      dependencies.scheduler,
                      dependencies.timeProvider,
                      dependencies.userInfo,
                      dependencies.setupResponseStorage,
                      this} {}

    // The repetition must not outlive the engine it triggers.
    ~Engine() {
        // Empty when setup never started the repetition, and calling an empty function would
        // throw.
        if (stopPeriodicSend) {
            stopPeriodicSend();
        }
    }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    EventsManager::Dependencies dependencies;
    ThrowingOperation::Environment environment;
    std::shared_ptr<PendingEvents> pending = std::make_shared<PendingEvents>();
    std::shared_ptr<EventsFile> eventsFile = std::make_shared<EventsFile>();
    // Touched only by setup operations, which run one at a time on the queue.
    torvchronel::Scheduler::Cancel stopPeriodicSend;
};

// Used for the log line only: "a" and "b" give "a/b", and an empty list gives an empty text.
std::string joinedCategories(const std::vector<std::string>& categories) {
    std::string joined;
    for (std::size_t i = 0; i < categories.size(); ++i) {
        joined += (i ? "/" : "") + categories[i];
    }
    return joined;
}

} // namespace

std::chrono::nanoseconds sendPeriod(std::optional<double> interval,
                                    std::chrono::nanoseconds defaultInterval) {
    // The range must be checked before the cast, which is undefined for NaN or values too large
    // for the integer. An interval of 2.5 gives 2500 ms, 0.5 gives the default, and parts below a
    // millisecond are cut off.
    if (!interval || !std::isfinite(*interval) || *interval < 1.0 ||
        *interval > 1e9 /* about 31 years: keeps the nanoseconds in range */) {
        return defaultInterval;
    }
    return std::chrono::milliseconds(static_cast<std::int64_t>(*interval * 1000.0));
}

namespace {

// Declared early because addEventTo and weakAddEvent use each other.
void addEventTo(const std::shared_ptr<Engine>& engine, DebugEventWithMetadata event);

// For the operations and timers: they must not keep the engine alive.
AddEvent::AddEventFunction weakAddEvent(const std::weak_ptr<Engine>& weakEngine) {
    // A strong pointer would make a cycle, as the engine holds the queue and a queued operation
    // would hold the engine. An event that arrives after the engine is gone is dropped.
    return [weakEngine](DebugEventWithMetadata event) {
        if (const auto engine = weakEngine.lock()) {
            addEventTo(engine, std::move(event));
        }
    };
}

void addEventTo(const std::shared_ptr<Engine>& engine, DebugEventWithMetadata event) {
    const EventsManager::Dependencies& d = engine->dependencies;
    tamblin::JSONValue::Object collected;
    // The providers run on the calling thread, once per event, before anything is queued.
    for (const auto& [key, provide] : d.infoProviders) {
        collected.insert_or_assign(key, provide());
    }
    // On a shared key the provider's value wins, because the first argument of the merge does.
    // This is the reverse of withDefaultInfo, where the event wins.
    event.info = storableInfo(tamblin::mergingDictionaries(collected, std::move(event.info)));
    // Joined now because the event is moved away before the log line is written.
    const std::string categories = joinedCategories(event.categories);
    // An append is queued only when push returns true. The operation receives the shared pending
    // list, not this event, so it takes its work from there.
    if (engine->pending->push(std::move(event))) {
        d.queue->add(std::make_shared<AddEvent>(engine->pending, d.eventsStorage,
                                                engine->eventsFile, d.maximumPendingEvents,
                                                weakAddEvent(engine), engine->environment));
    }
    debugLog().debug("Enqueued event with category " + categories);
}

// Only queues the attempt; the sending happens later on the queue. Each call builds a new batch
// operation, so no state is carried over between attempts in the operation itself.
void sendNextBatchOn(const std::shared_ptr<Engine>& engine) {
    const EventsManager::Dependencies& d = engine->dependencies;
    auto batch = std::make_shared<SendNextBatch>(
        SendNextBatch::Fields{d.eventsStorage, engine->eventsFile, d.processIDStorage,
                              d.setupResponseStorage, d.apiManager, weakAddEvent(engine),
                              d.timeProvider, d.idGenerator, d.infoProviders, d.currentProcessID,
                              d.batchSize, d.shouldSendEventsWhenSetupResponseNotPresent},
        engine->environment);
    d.queue->add(std::make_shared<OperationWithBackoff>(engine.get(), d.backoff, std::move(batch)));
}

Setup::StartPeriodicBatchSend startPeriodicBatchSend(const std::weak_ptr<Engine>& weakEngine) {
    return [weakEngine](std::optional<double> interval) {
        const auto engine = weakEngine.lock();
        if (!engine) {
            return;
        }
        const auto period = sendPeriod(interval, engine->dependencies.defaultSendInterval);
        // A later setup may bring another interval. Without cancelling the earlier repetition,
        // both would go on queuing batches.
        if (engine->stopPeriodicSend) {
            engine->stopPeriodicSend();
        }
        engine->stopPeriodicSend = engine->dependencies.scheduler->schedule(
            std::chrono::nanoseconds(0), period,
            [weakEngine](const torvchronel::Scheduler::Cancel&) {
                if (const auto running = weakEngine.lock()) {
                    sendNextBatchOn(running);
                }
            });
    };
}

[[noreturn]] void waitAndCrash(const std::shared_ptr<Engine>& engine, const std::string& message,
                               const std::string& file, std::uint64_t line) {
    // Checked before queuing: the queue runs one operation at a time, so the stop could not start
    // while the calling operation waits for it.
    if (EngineOperation::isRunningOn(engine.get())) {
        sys::fatal("waitForEventsPersistenceAndCrash was called from an operation of the "
                   "diagnostics engine, which would wait for itself: " +
                   message);
    }
    engine->dependencies.queue->add(std::make_shared<Crash>(engine.get(), message, file, line));
    std::mutex mutex;
    std::condition_variable never;
    std::unique_lock lock(mutex);
    const sys::ScopedBlockingCall blocking; // a pool worker waiting here must not hold up the stop
    // A condition variable may wake without a notification, and this function must not return, so
    // it waits again each time.
    while (true) {
        never.wait(lock); // the stop operation ends the process
    }
}

} // namespace

EventsManager EventsManager::live(Dependencies dependencies) {
    auto engine = std::make_shared<Engine>(std::move(dependencies));
    const Dependencies& d = engine->dependencies;

    // The process id write is queued before setup, which can start the timer, so on the serial
    // queue it runs ahead of every batch.
    d.queue->add(std::make_shared<WriteProcessID>(d.processIDStorage, d.currentProcessID,
                                                  engine->environment));
    d.queue->add(std::make_shared<Setup>(0, weakAddEvent(engine), startPeriodicBatchSend(engine),
                                         d.shouldSendEventsWhenSetupResponseNotPresent,
                                         engine->environment));

    // Each function holds the engine strongly, so the engine and its periodic sending last until
    // the final copy of these functions is gone.
    return EventsManager{
        [engine](DebugEventWithMetadata event) { addEventTo(engine, std::move(event)); },
        [engine] { sendNextBatchOn(engine); },
        [engine](const std::string& message, const std::string& file, std::uint64_t line) {
            waitAndCrash(engine, message, file, line);
        },
    };
}

} // namespace lurkwell
