// One upstream sequence fanned out to any number of subscribers: the multicast is the upstream's
// only consumer, and hands every element it pulls to each subscriber's own unbounded stream.
// AsyncThrowingStreamMulticast is the twin for an upstream that can fail.
#pragma once

#include "system/runtime/AsyncStream.hpp"
#include "system/runtime/Fatal.hpp"
#include "system/runtime/Task.hpp"
#include "system/runtime/ThreadPool.hpp"

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace tamblin {
namespace detail {

std::string describeMulticastError(const std::exception_ptr& error);

// Held through a std::shared_ptr (made by `make`). Nothing is pulled before the first
// subscription; from then on one task on the executor pulls the upstream until it ends, also
// when no subscriber is left. The task and every subscriber whose stream has not terminated keep
// the multicast alive; destroying it before its task started makes the task end untouched.
template <class Base, bool Throwing>
class BasicStreamMulticast
    : public std::enable_shared_from_this<BasicStreamMulticast<Base, Throwing>> {
public:
    using Element = typename decltype(std::declval<Base&>().next().await_resume())::value_type;
    using Subscription =
        std::conditional_t<Throwing, sys::AsyncThrowingStream<Element>, sys::AsyncStream<Element>>;

    static std::shared_ptr<BasicStreamMulticast>
    make(Base base, sys::Executor& executor = sys::globalQueue()) {
        return std::shared_ptr<BasicStreamMulticast>(
            new BasicStreamMulticast(std::move(base), executor));
    }

    ~BasicStreamMulticast() {
        if (subscriptionTask) {
            subscriptionTask.cancel();
        }
    }
    BasicStreamMulticast(const BasicStreamMulticast&) = delete;
    BasicStreamMulticast& operator=(const BasicStreamMulticast&) = delete;

    // A new subscription, registered before this returns: it receives every element the
    // multicast pulls from now on (no replay of earlier ones), then the upstream's end. After
    // the upstream has ended, the subscription ends at once. Never waits for a delivery, so it
    // may be called while holding a lock. A subscriber leaves by dropping its stream or having
    // its consuming task cancelled.
    Subscription subscribe() {
        auto [stream, continuation] = Subscription::make();
        std::unique_lock lock(mutex);
        if (upstreamEnded) {
            const std::exception_ptr error = upstreamError;
            lock.unlock();
            finish(continuation, error);
            return std::move(stream);
        }
        const std::uint64_t id = nextIdentifier++;
        continuations.emplace_hint(continuations.end(), id, continuation);
        receiversStale = true;
        if (!subscriptionTask) {
            subscriptionTask = sys::spawn(executor, pullUpstream(this->weak_from_this()));
        }
        lock.unlock();
        // Installed after the registration: a stream that terminated meanwhile runs it at once.
        continuation.onTermination(
            [self = this->shared_from_this(), id](sys::Termination) { self->remove(id); });
        return std::move(stream);
    }

    // Subscribers registered now.
    std::size_t subscriberCount() const {
        const std::scoped_lock lock(mutex);
        return continuations.size();
    }

private:
    using Continuation = typename Subscription::Continuation;
    using Receivers = std::vector<Continuation>;

    BasicStreamMulticast(Base base_, sys::Executor& executor_)
        : base(std::move(base_))
        , executor(executor_) {}

    static sys::Task<> pullUpstream(std::weak_ptr<BasicStreamMulticast> weak) {
        auto self = weak.lock();
        if (!self) {
            co_return;
        }
        std::exception_ptr failure;
        try {
            while (auto element = co_await self->base.next()) {
                // Delivered outside the lock, so subscribing and leaving never wait for a pass;
                // a subscriber added during a pass is served from the next element on.
                const std::shared_ptr<const Receivers> receivers = self->currentReceivers();
                for (const Continuation& receiver : *receivers) {
                    receiver.yield(*element);
                }
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure && !Throwing) {
            sys::fatal("The base sequence has thrown an error but the multicast is not throwing: " +
                       describeMulticastError(failure));
        }
        self->endUpstream(failure);
    }

    // The receivers as of now. The list is rebuilt only for a pass that follows a change, so
    // subscribing and leaving cost no more than the map's insert and erase.
    std::shared_ptr<const Receivers> currentReceivers() {
        const std::scoped_lock lock(mutex);
        return receiversLocked();
    }

    std::shared_ptr<const Receivers> receiversLocked() {
        if (receiversStale) {
            auto fresh = std::make_shared<Receivers>();
            fresh->reserve(continuations.size());
            for (const auto& [id, continuation] : continuations) {
                fresh->push_back(continuation);
            }
            receivers = std::move(fresh);
            receiversStale = false;
        }
        return receivers;
    }

    void endUpstream(std::exception_ptr error) {
        std::shared_ptr<const Receivers> finishing;
        {
            const std::scoped_lock lock(mutex);
            upstreamEnded = true;
            upstreamError = error;
            finishing = receiversLocked();
        }
        for (const Continuation& receiver : *finishing) {
            finish(receiver, error); // fires its termination handler, which removes it
        }
    }

    static void finish(const Continuation& continuation, const std::exception_ptr& error) {
        if constexpr (Throwing) {
            if (error) {
                continuation.finish(error);
                return;
            }
        }
        continuation.finish();
    }

    void remove(std::uint64_t id) {
        const std::scoped_lock lock(mutex);
        if (continuations.erase(id) > 0) {
            receiversStale = true;
        }
    }

    Base base; // consumed only by the subscription task
    sys::Executor& executor;
    mutable std::mutex mutex;
    sys::TaskHandle<void> subscriptionTask;
    std::uint64_t nextIdentifier = 0;
    std::map<std::uint64_t, Continuation> continuations;
    std::shared_ptr<const Receivers> receivers = std::make_shared<Receivers>();
    bool receiversStale = false; // continuations changed since receivers was built
    bool upstreamEnded = false;
    std::exception_ptr upstreamError;
};

} // namespace detail

// Over an upstream that cannot fail; an upstream that fails anyway stops the program.
template <class Base>
using AsyncStreamMulticast = detail::BasicStreamMulticast<Base, false>;

// Over an upstream that can fail: its failure ends every subscription with that error.
template <class Base>
using AsyncThrowingStreamMulticast = detail::BasicStreamMulticast<Base, true>;

} // namespace tamblin
