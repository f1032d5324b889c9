// Fans one sequence of values out to any number of subscribers: each subscriber's stream gets
// the values yielded after it subscribed. Streams whose consumer left are dropped.
#pragma once

#include "system/runtime/AsyncStream.hpp"

#include <mutex>
#include <vector>

namespace kestrin {

template <class T>
class AsyncStreamMulticast {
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

    ~AsyncStreamMulticast() {
        for (const auto& subscriber : subscribers_) {
            subscriber.finish();
        }
    }

private:
    std::mutex mutex_;
    std::vector<typename sys::AsyncStream<T>::Continuation> subscribers_;
};

} // namespace kestrin
