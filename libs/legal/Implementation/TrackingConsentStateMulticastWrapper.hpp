// The publishing end of the consent client: one stream of public consent states shared among any
// number of subscribers, and the latest state for callers that do not subscribe. The latest state
// is stored before it is handed to the subscribers, under one lock, so that it is never older than
// a state a subscriber has seen and states reach everybody in publication order.
#pragma once

#include "libs/backend/Implementation/Support/PublishedValues.hpp"
#include "libs/legal/Interface/TrackingConsentState.hpp"
#include "system/runtime/AsyncStream.hpp"
#include "system/runtime/ThreadPool.hpp"

#include <mutex>
#include <optional>

namespace torvlegal {

class TrackingConsentStateMulticastWrapper {
public:
    // `executor` hands the states to the subscribers; it must outlive them.
    explicit TrackingConsentStateMulticastWrapper(sys::Executor& executor = sys::globalQueue())
        : published_(executor) {}

    // Every state published after this returns, in publication order; nothing earlier.
    sys::AsyncStream<TrackingConsentState> stream() { return published_.subscribe(); }

    void publish(const TrackingConsentState& state) {
        std::lock_guard lock(mutex_);
        latest_ = state;
        published_.publish(state);
    }

    // None until the first state is published.
    std::optional<TrackingConsentState> latestState() const {
        std::lock_guard lock(mutex_);
        return latest_;
    }

private:
    mutable std::mutex mutex_;
    std::optional<TrackingConsentState> latest_;
    kestrin::PublishedValues<TrackingConsentState> published_;
};

} // namespace torvlegal
