/*
 * Turns each run into back-off bookkeeping: either a skip, or an attempt followed by the failure
 * or success of the inner operation.
 */
#include "libs/diagnostics/OperationWithBackoff.hpp"

namespace lurkwell {

void OperationWithBackoff::run() {
    if (!backoff_.shouldAttempt()) {
        backoff_.registerSkip();
        return;
    }
    backoff_.registerAttempt();
    inner_->main();
    if (failable_->isFailed()) {
        backoff_.registerFailure();
    } else {
        backoff_.registerSuccess();
    }
}

} // namespace lurkwell
