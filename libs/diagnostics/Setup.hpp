// Fetches the setup response at start-up: stores it and starts the periodic uploads; when the
// service cannot be reached, falls back on the stored copy, or else reports the failure by a
// direct send and tries again after a growing delay.
#pragma once

#include "libs/diagnostics/AddEvent.hpp"
#include "libs/diagnostics/ThrowingOperation.hpp"

#include <optional>

namespace lurkwell {

class Setup : public ThrowingOperation {
public:
    using StartPeriodicBatchSend = std::function<void(std::optional<double> interval)>;

    Setup(std::int64_t previousFailures, AddEvent::AddEventFunction addEvent,
          StartPeriodicBatchSend startPeriodicBatchSend,
          std::function<bool()> shouldSendEventsWhenSetupResponseNotPresent,
          Environment environment);

    // A file error ends the operation with the setup failure event (without a duration), sent
    // directly; nothing after it runs.
    void throwingMain() override;

private:
    void fallBack(std::exception_ptr error, double duration);

    std::int64_t previousFailures_;
    AddEvent::AddEventFunction addEvent_;
    StartPeriodicBatchSend startPeriodicBatchSend_;
    std::function<bool()> shouldSendEventsWhenSetupResponseNotPresent_;
};

} // namespace lurkwell
