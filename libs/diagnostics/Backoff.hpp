// The gate in front of batch uploads: after n consecutive failed uploads, 2^min(n, 10) - 1
// attempts are skipped before the next one runs.
#pragma once

#include <functional>

namespace lurkwell {

struct Backoff {
    std::function<bool()> shouldAttempt;
    std::function<void()> registerAttempt;
    std::function<void()> registerSkip;
    std::function<void()> registerFailure;
    std::function<void()> registerSuccess;

    // Two counters in memory, failures and skips, both 0 at first. Not locked: every wrapper
    // runs on the engine's serial queue.
    static Backoff live();
};

} // namespace lurkwell
