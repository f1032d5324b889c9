// The diagnostics engine: appends tracked events to the events queue file, fetches the setup
// response, and uploads sampled batches with back-off. All its work runs as operations on one
// serial queue, in the order they were added.
#pragma once

#include "libs/diagnostics/Backoff.hpp"
#include "libs/diagnostics/EventsFile.hpp"
#include "libs/diagnostics/ProcessID.hpp"
#include "libs/diagnostics/ThrowingOperation.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace lurkwell {

struct EventsManager {
    struct Dependencies {
        EventsStorage eventsStorage;
        FileStorage<ProcessID> processIDStorage;
        FileStorage<SetupResponse> setupResponseStorage;
        LurkwellAPIManager apiManager;
        // Must run one operation at a time.
        std::shared_ptr<torvchronel::Queue> queue;
        std::shared_ptr<torvchronel::Scheduler> scheduler;
        torvchronel::TimeProvider timeProvider;
        UserInfo userInfo;
        std::function<sys::UUID()> idGenerator;
        ValueProviders infoProviders;
        sys::UUID currentProcessID;
        std::int64_t batchSize = 100;
        std::int64_t maximumPendingEvents = 10000;
        Backoff backoff;
        std::chrono::nanoseconds defaultSendInterval = std::chrono::seconds(5);
        std::function<bool()> shouldSendEventsWhenSetupResponseNotPresent;
    };

    // Sets the info providers' values on the event (theirs win) and queues its append.
    // Non-finite numbers in the info are written as null, so that the event can always be
    // stored and uploaded. Returns at once.
    std::function<void(DebugEventWithMetadata event)> addEvent;
    // Queues one batch attempt behind the back-off gate.
    std::function<void()> sendNextBatch;
    // Queues a stop behind everything queued so far and blocks the caller until it runs; never
    // returns. Called from an operation of this engine, it stops the process at once.
    std::function<void(const std::string& message, const std::string& file, std::uint64_t line)>
        waitForEventsPersistenceAndCrash;

    // Queues the start-up operations (process-id write, then setup) before it returns.
    static EventsManager live(Dependencies dependencies);
};

// The period of the batch trigger for an interval from the service, in seconds: the default
// when it is absent, not finite or below one second.
std::chrono::nanoseconds sendPeriod(std::optional<double> interval,
                                    std::chrono::nanoseconds defaultInterval);

} // namespace lurkwell
