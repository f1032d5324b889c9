// Values handed to subscribers through the foundation's stream multicast, whose task pulls them
// on the given executor. Each subscriber gets the values published after its `subscribe()`
// returned, in publishing order, however late that task gets to them: values are numbered as
// they are published, and each subscription skips those numbered before it.
#pragma once

#include "libs/foundation/AsyncStreamHelpers.hpp"
#include "libs/foundation/AsyncStreamMulticast.hpp"
#include "system/runtime/AsyncStream.hpp"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace kestrin {

template <class T>
class PublishedValues {
public:
    // The executor must outlive every subscription.
    explicit PublishedValues(sys::Executor& executor)
        : PublishedValues(executor, sys::AsyncStream<Numbered>::make()) {}

    // Every subscription ends after the values published before.
    ~PublishedValues() { upstream_.finish(); }
    PublishedValues(const PublishedValues&) = delete;
    PublishedValues& operator=(const PublishedValues&) = delete;

    // Never waits for a delivery. A value published while nobody is subscribed is not kept.
    void publish(const T& value) {
        std::lock_guard lock(mutex_);
        const std::uint64_t number = published_++;
        if (multicast_->subscriberCount() > 0) {
            upstream_.yield(Numbered{number, value});
        }
    }

    sys::AsyncStream<T> subscribe() {
        std::lock_guard lock(mutex_);
        return tamblin::compactMapToStream(
            multicast_->subscribe(),
            [first = published_](Numbered numbered) -> std::optional<T> {
                if (numbered.number < first) {
                    return std::nullopt;
                }
                return std::move(numbered.value);
            },
            executor_);
    }

private:
    struct Numbered {
        std::uint64_t number;
        T value;
    };
    using Upstream = sys::AsyncStream<Numbered>;
    using Multicast = tamblin::AsyncStreamMulticast<Upstream>;

    PublishedValues(sys::Executor& executor,
                    std::pair<Upstream, typename Upstream::Continuation> upstream)
        : executor_(executor)
        , upstream_(std::move(upstream.second))
        , multicast_(Multicast::make(std::move(upstream.first), executor)) {}

    sys::Executor& executor_;
    const typename Upstream::Continuation upstream_;
    const std::shared_ptr<Multicast> multicast_;
    std::mutex mutex_;
    std::uint64_t published_ = 0;
};

} // namespace kestrin
