// Events handed to the engine and not yet appended to the events file. One append operation at
// a time waits in the queue: it takes every event pending when it runs, so events tracked faster
// than the file is rewritten share one rewrite (and one queued operation) instead of one each.
#pragma once

#include "libs/diagnostics/DebugEventWithMetadata.hpp"

#include <mutex>
#include <vector>

namespace lurkwell {

class PendingEvents {
public:
    // Adds the event; answers true when no append is waiting for it, so the caller must queue
    // one.
    bool push(DebugEventWithMetadata event) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
        return !std::exchange(appendQueued_, true);
    }
    // Takes every pending event; an event pushed afterwards needs a new append.
    std::vector<DebugEventWithMetadata> takeAll() {
        std::lock_guard lock(mutex_);
        appendQueued_ = false;
        return std::exchange(events_, {});
    }

private:
    std::mutex mutex_;
    std::vector<DebugEventWithMetadata> events_;
    bool appendQueued_ = false;
};

} // namespace lurkwell
