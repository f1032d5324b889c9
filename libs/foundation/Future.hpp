// A value set once and awaited by any number of tasks. Copies of a Future share it; a parked
// waiter keeps it alive.
#pragma once

#include "system/runtime/Task.hpp"

#include <coroutine>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace tamblin {

template <class Value = void>
class Future {
    // The empty type of a Future<void>.
    using Stored = std::conditional_t<std::is_void_v<Value>, std::monostate, Value>;

public:
    // The one failure: a second completion (multipleCompleteCalls). `result` is the value the
    // first completion stored, `currentValue` the one that was refused. It has no message text.
    class Error : public std::exception {
    public:
        Error(Stored result_, Stored currentValue_)
            : result(std::move(result_))
            , currentValue(std::move(currentValue_)) {}
        const char* what() const noexcept override { return ""; }

        friend bool operator==(const Error& a, const Error& b)
            requires std::equality_comparable<Stored>
        {
            return a.result == b.result && a.currentValue == b.currentValue;
        }

        Stored result;
        Stored currentValue;
    };

    Future()
        : state(std::make_shared<State>()) {}

    // Stores the value and releases every parked waiter with its own copy, in order of arrival;
    // each resumes on its own executor, never inside this call. A second completion throws
    // Error and changes nothing.
    template <class V = Value>
        requires(!std::is_void_v<V>)
    void complete(V value) const {
        settle(std::move(value));
    }
    template <class V = Value>
        requires std::is_void_v<V>
    void complete() const {
        settle(std::monostate{});
    }

    // `co_await future.get()`: the stored value, at once when there is one, else after the
    // completion. The wait does not react to cancellation.
    auto get() const { return Awaiter<false>{state}; }
    // `co_await future.wait()`: waits like get() and discards the value.
    auto wait() const { return Awaiter<true>{state}; }

private:
    struct State {
        std::mutex mutex;
        std::optional<Stored> result;
        std::vector<sys::Continuation> continuations; // empty for good once result is present
    };

    template <bool Discard>
    struct Awaiter {
        std::shared_ptr<State> state;

        bool await_ready() const noexcept { return false; }
        template <sys::TaskPromise P>
        bool await_suspend(std::coroutine_handle<P> frame) {
            const std::scoped_lock lock(state->mutex);
            if (state->result) {
                return false;
            }
            state->continuations.push_back(sys::Continuation(frame));
            return true;
        }
        auto await_resume() const {
            if constexpr (Discard || std::is_void_v<Value>) {
                return;
            } else {
                const std::scoped_lock lock(state->mutex);
                return Value(*state->result);
            }
        }
    };

    void settle(Stored value) const {
        std::vector<sys::Continuation> released;
        {
            const std::scoped_lock lock(state->mutex);
            if (state->result) {
                throw Error(*state->result, std::move(value));
            }
            state->result.emplace(std::move(value));
            released.swap(state->continuations);
        }
        for (const sys::Continuation& waiter : released) {
            waiter.resume();
        }
    }

    std::shared_ptr<State> state;
};

} // namespace tamblin
