// Stands for the language's AsyncStream and AsyncThrowingStream: one consumer, an unbounded
// buffer, and a continuation the producer yields into.
#pragma once

#include "system/runtime/Task.hpp"

#include <coroutine>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace sys {

/// What a yield became.
enum class YieldResult {
    enqueued,   ///< buffered (or handed to the waiting consumer)
    terminated, ///< the stream no longer accepts elements: it was finished or its consumer left
};

/// Why a stream terminated, as its termination handler is told.
enum class Termination {
    finished,  ///< the producer finished it (with or without an error)
    cancelled, ///< the consumer's task was cancelled, or the consumer dropped the stream
};

namespace detail {

template <class T>
class StreamState {
public:
    YieldResult yield(T value) {
        std::coroutine_handle<> waiter;
        Executor* executor = nullptr;
        {
            std::lock_guard lock(mutex_);
            if (closed_) {
                return YieldResult::terminated;
            }
            buffer_.push_back(std::move(value));
            if (waiter_) {
                waiter = std::exchange(waiter_, {});
                executor = waiterExecutor_;
            }
        }
        if (waiter) {
            resumeLater(*executor, waiter);
        }
        return YieldResult::enqueued;
    }

    void finish(std::exception_ptr error) {
        std::coroutine_handle<> waiter;
        Executor* executor = nullptr;
        std::function<void(Termination)> handler;
        {
            std::lock_guard lock(mutex_);
            if (closed_) {
                return;
            }
            closed_ = true;
            error_ = std::move(error);
            handler = takeHandlerLocked();
            waiter = std::exchange(waiter_, {});
            executor = waiterExecutor_;
        }
        if (handler) {
            handler(Termination::finished);
        }
        if (waiter) {
            resumeLater(*executor, waiter);
        }
    }

    /// The consumer left (cancelled or dropped the stream): the buffer is dropped too.
    void cancel() {
        std::coroutine_handle<> waiter;
        Executor* executor = nullptr;
        std::function<void(Termination)> handler;
        std::deque<T> dropped;
        {
            std::lock_guard lock(mutex_);
            cancelled_ = true;
            dropped.swap(buffer_);
            waiter = std::exchange(waiter_, {});
            executor = waiterExecutor_;
            if (closed_) {
                // already finished: the handler has run
            } else {
                closed_ = true;
                handler = takeHandlerLocked();
            }
        }
        if (handler) {
            handler(Termination::cancelled);
        }
        if (waiter) {
            resumeLater(*executor, waiter);
        }
    }

    void setOnTermination(std::function<void(Termination)> handler) {
        bool runNow = false;
        {
            std::lock_guard lock(mutex_);
            if (handlerRan_) {
                runNow = true;
            } else {
                handler_ = std::move(handler);
            }
        }
        if (runNow && handler) {
            handler(cancelled_ ? Termination::cancelled : Termination::finished);
        }
    }

    // Consumer side. Answers true when the element (or the end) is available now.
    bool tryTake(std::optional<T>& out, std::exception_ptr& error) {
        std::lock_guard lock(mutex_);
        return tryTakeLocked(out, error);
    }

    /// Parks the consumer unless something is available; false when it must not suspend.
    bool park(std::coroutine_handle<> frame, Executor* executor) {
        std::lock_guard lock(mutex_);
        if (!buffer_.empty() || closed_) {
            return false;
        }
        waiter_ = frame;
        waiterExecutor_ = executor;
        return true;
    }

private:
    bool tryTakeLocked(std::optional<T>& out, std::exception_ptr& error) {
        if (!buffer_.empty()) {
            out.emplace(std::move(buffer_.front()));
            buffer_.pop_front();
            return true;
        }
        if (closed_) {
            error = std::exchange(error_, nullptr); // the error is delivered once, then the end
            return true;
        }
        return false;
    }

    std::function<void(Termination)> takeHandlerLocked() {
        handlerRan_ = true;
        return std::exchange(handler_, nullptr);
    }

    std::mutex mutex_;
    std::deque<T> buffer_;
    bool closed_ = false;
    bool cancelled_ = false;
    bool handlerRan_ = false;
    std::exception_ptr error_;
    std::function<void(Termination)> handler_;
    std::coroutine_handle<> waiter_;
    Executor* waiterExecutor_ = nullptr;
};

template <class T, bool Throwing>
class BasicAsyncStream;

/// The producer's handle of a stream; copyable, usable from any thread.
template <class T, bool Throwing>
class BasicStreamContinuation {
public:
    /// Buffers `value` for the consumer; `terminated` when the stream no longer accepts.
    YieldResult yield(T value) const { return state_->yield(std::move(value)); }
    /// Ends the stream after the buffered elements; idempotent.
    void finish() const { state_->finish(nullptr); }
    /// Throwing form: ends the stream with `error`, delivered after the buffered elements.
    template <bool B = Throwing, class = std::enable_if_t<B>>
    void finish(std::exception_ptr error) const {
        state_->finish(std::move(error));
    }
    /// Runs exactly once when the stream terminates: on finish, when the consumer's task is
    /// cancelled while it waits, or when the consumer drops the stream. Set after termination,
    /// it runs at once.
    void onTermination(std::function<void(Termination)> handler) const {
        state_->setOnTermination(std::move(handler));
    }

private:
    friend class BasicAsyncStream<T, Throwing>;
    explicit BasicStreamContinuation(std::shared_ptr<StreamState<T>> state)
        : state_(std::move(state)) {}
    std::shared_ptr<StreamState<T>> state_;
};

template <class T, bool Throwing>
class BasicAsyncStream {
public:
    using Continuation = BasicStreamContinuation<T, Throwing>;

    /// A new unbounded stream and its continuation.
    static std::pair<BasicAsyncStream, Continuation> make() {
        auto state = std::make_shared<StreamState<T>>();
        return {BasicAsyncStream(state), Continuation(state)};
    }

    /// A new unbounded stream whose `build` receives the continuation before this returns.
    explicit BasicAsyncStream(const std::function<void(Continuation)>& build)
        : state_(std::make_shared<StreamState<T>>()) {
        build(Continuation(state_));
    }

    BasicAsyncStream(BasicAsyncStream&&) noexcept = default;
    BasicAsyncStream& operator=(BasicAsyncStream&& other) noexcept {
        if (this != &other) {
            drop();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    BasicAsyncStream(const BasicAsyncStream&) = delete;
    BasicAsyncStream& operator=(const BasicAsyncStream&) = delete;
    /// Dropping the stream terminates it (`Termination::cancelled`) unless it has ended.
    ~BasicAsyncStream() { drop(); }

    struct NextAwaiter {
        explicit NextAwaiter(const std::shared_ptr<StreamState<T>>& owner_)
            : state(owner_.get())
            , owner(&owner_) {}

        StreamState<T>* state;
        const std::shared_ptr<StreamState<T>>* owner;
        CancelState* cancel = nullptr;
        bool cancelledNow = false;
        std::optional<T> value;
        std::exception_ptr error;

        bool await_ready() { return state->tryTake(value, error); }

        template <TaskPromise P>
        bool await_suspend(std::coroutine_handle<P> frame) {
            auto& p = frame.promise();
            cancel = p.cancel;
            // Cancelling the consumer's task terminates the stream, which wakes the consumer.
            // The hook goes in before parking: once parked, the consumer may resume at once on
            // another thread.
            if (cancel && !cancel->setHook([s = *owner] { s->cancel(); })) {
                cancelledNow = true;
                return false;
            }
            if (!state->park(frame, p.executor)) {
                return false; // await_resume takes what arrived (and clears the hook)
            }
            return true;
        }

        std::optional<T> await_resume() {
            if (cancel) {
                cancel->clearHook();
            }
            if (cancelledNow) {
                state->cancel();
                return std::nullopt;
            }
            if (!value && !error) {
                state->tryTake(value, error);
            }
            if (error) {
                std::rethrow_exception(error);
            }
            return std::move(value);
        }
    };

    /// `co_await stream.next()`: the next element, or nullopt at the end (or when the
    /// consumer's task is cancelled, which terminates the stream). The throwing form rethrows
    /// the finishing error once, after the buffered elements.
    NextAwaiter next() { return NextAwaiter(state_); }

private:
    explicit BasicAsyncStream(std::shared_ptr<StreamState<T>> state)
        : state_(std::move(state)) {}

    void drop() {
        if (state_) {
            state_->cancel();
            state_.reset();
        }
    }

    std::shared_ptr<StreamState<T>> state_;
};

} // namespace detail

/// An asynchronous sequence with one consumer and an unbounded buffer:
/// `auto [stream, continuation] = AsyncStream<int>::make();` then, in a task,
/// `while (auto v = co_await stream.next()) { ... }`.
template <class T>
using AsyncStream = detail::BasicAsyncStream<T, false>;

/// The same, whose producer may finish it with an error that the consumer's `next()` rethrows.
template <class T>
using AsyncThrowingStream = detail::BasicAsyncStream<T, true>;

} // namespace sys
