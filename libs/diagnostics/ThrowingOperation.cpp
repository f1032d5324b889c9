/*
 * Turns a failure of an operation's work into a log line and a queued event.
 */
#include "libs/diagnostics/ThrowingOperation.hpp"

#include "libs/diagnostics/DebugLog.hpp"
#include "libs/diagnostics/ErrorCode.hpp"
#include "libs/diagnostics/SendDirectEvents.hpp"

namespace lurkwell {

void ThrowingOperation::run() {
    try {
        throwingMain();
    } catch (...) {
        // Catching by ellipsis gives no object to inspect, so the exception is held as a pointer,
        // which also covers types outside std::exception.
        const std::exception_ptr error = std::current_exception();
        debugLog().error("Operation failed: " + errorDescription(error));
        DebugEventWithMetadata event = errorWrapper_(error, environment_);
        if (const auto queue = environment_.queue.lock()) {
            queue->add(std::make_shared<SendDirectEvents>(
                std::vector<DebugEventWithMetadata>{std::move(event)}, 0, environment_));
        }
    }
}

} // namespace lurkwell
