// Stands for the language's checked continuations: the bridge from callback APIs to tasks.
#pragma once

#include "system/runtime/Fatal.hpp"
#include "system/runtime/Task.hpp"

#include <coroutine>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

namespace sys {

/// A one-shot value that a callback resolves (or rejects) from any thread and one task awaits.
/// The awaiting task resumes on its own executor, never inside `resolve`. Waiting does not
/// react to cancellation (like the language's continuations). Copies share the promise.
template <class T = void>
class Promise {
    using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;

    struct State {
        std::mutex mutex;
        bool settled = false;
        bool awaited = false;
        std::optional<Stored> value;
        std::exception_ptr error;
        Continuation waiter;
    };

public:
    Promise()
        : state_(std::make_shared<State>()) {}

    /// Resolves with `value`; false (and nothing changes) when already settled.
    template <class U = T, class = std::enable_if_t<!std::is_void_v<U>>>
    bool resolve(U value) {
        return settle(std::optional<Stored>(std::move(value)), nullptr);
    }
    template <class U = T, class = std::enable_if_t<std::is_void_v<U>>>
    bool resolve() {
        return settle(std::optional<Stored>(true), nullptr);
    }
    /// Rejects with `error`; false (and nothing changes) when already settled.
    bool reject(std::exception_ptr error) { return settle(std::nullopt, std::move(error)); }

    bool isSettled() const {
        std::lock_guard lock(state_->mutex);
        return state_->settled;
    }

    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() noexcept { return false; }
        template <TaskPromise P>
        bool await_suspend(std::coroutine_handle<P> frame) {
            std::lock_guard lock(state->mutex);
            if (state->awaited) {
                fatal("A Promise is awaited more than once");
            }
            state->awaited = true;
            if (state->settled) {
                return false;
            }
            state->waiter = Continuation(frame);
            return true;
        }
        T await_resume() {
            if (state->error) {
                std::rethrow_exception(state->error);
            }
            if constexpr (!std::is_void_v<T>) {
                return std::move(*state->value);
            }
        }
    };
    /// The value, or the rejection's error; a promise is awaited once.
    Awaiter operator co_await() const { return Awaiter{state_}; }

private:
    bool settle(std::optional<Stored> value, std::exception_ptr error) {
        Continuation waiter;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->settled) {
                return false;
            }
            state_->settled = true;
            state_->value = std::move(value);
            state_->error = std::move(error);
            waiter = state_->waiter;
        }
        if (waiter) {
            waiter.resume();
        }
        return true;
    }

    std::shared_ptr<State> state_;
};

/// Calls `start` with a fresh promise (typically handing it to a callback API) and answers the
/// promise's value: `co_await withContinuation<T>([](Promise<T> p) { api(..., p); })`.
template <class T, class F>
Task<T> withContinuation(F start) {
    Promise<T> promise;
    start(promise);
    co_return co_await promise;
}

} // namespace sys
