// A state held in memory behind its own lock, every change published whole to the subscribers
// that subscribed before it. Readers and writers come from any thread; the lock is held for the
// change and its publication only, so published states come in the order of the changes.
#pragma once

#include "libs/backend/Implementation/Support/PublishedValues.hpp"
#include "libs/foundation/OSCompatibleLock.hpp"
#include "system/runtime/AsyncStream.hpp"
#include "system/runtime/ThreadPool.hpp"

#include <functional>
#include <mutex>

namespace torvlegal {

template <class State>
class PublishedState {
public:
    // `executor` hands the published states to the subscribers; it must outlive them.
    explicit PublishedState(State initial, sys::Executor& executor = sys::globalQueue())
        : state_(std::move(initial))
        , published_(executor) {}

    State state() const {
        std::lock_guard lock(lock_);
        return state_;
    }

    // Under the lock: applies `change`, publishes the new state, then hands it to `andThen`
    // (which must not touch this state again).
    void update(const std::function<void(State&)>& change,
                const std::function<void(const State&)>& andThen = {}) {
        std::lock_guard lock(lock_);
        change(state_);
        published_.publish(state_);
        if (andThen) {
            andThen(state_);
        }
    }

    // The states published from now on.
    sys::AsyncStream<State> subscribe() { return published_.subscribe(); }

private:
    mutable tamblin::OSCompatibleLock lock_;
    State state_;
    kestrin::PublishedValues<State> published_;
};

} // namespace torvlegal
