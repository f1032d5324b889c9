// Events handed to the engine and not yet appended to the events file. Every append operation
// takes all of them at once, so events tracked faster than the file is rewritten share one
// rewrite instead of one each.
#pragma once

#include "libs/diagnostics/DebugEventWithMetadata.hpp"

#include <mutex>
#include <vector>

namespace lurkwell {

class PendingEvents {
public:
    void push(DebugEventWithMetadata event) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }
    std::vector<DebugEventWithMetadata> takeAll() {
        std::lock_guard lock(mutex_);
        return std::exchange(events_, {});
    }

private:
    std::mutex mutex_;
    std::vector<DebugEventWithMetadata> events_;
};

} // namespace lurkwell
