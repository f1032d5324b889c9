// Hands every value it is given to each subscriber's own stream at once, on the caller's
// thread: each subscriber gets the values given after it subscribed. Streams whose consumer left
// are dropped.
#pragma once

#include "system/runtime/AsyncStream.hpp"

#include <mutex>
#include <vector>

namespace kestrin {

template <class T>
class StreamFanOut {
public:
    sys::AsyncStream<T> subscribe() {
        auto [stream, continuation] = sys::AsyncStream<T>::make();
        std::lock_guard lock(mutex_);
        subscribers_.push_back(continuation);
        return std::move(stream);
    }

    void yield(const T& value) {
        std::lock_guard lock(mutex_);
        std::erase_if(subscribers_, [&](const auto& subscriber) {
            return subscriber.yield(value) == sys::YieldResult::terminated;
        });
    }

    ~StreamFanOut() {
        for (const auto& subscriber : subscribers_) {
            subscriber.finish();
        }
    }

private:
    std::mutex mutex_;
    std::vector<typename sys::AsyncStream<T>::Continuation> subscribers_;
};

} // namespace kestrin
