// What an awaitable of this runtime sees of the task that awaits it: its executor and a handle
// to resume it there later. Libraries write their own awaitables with these.
#pragma once

#include "system/runtime/Executor.hpp"

#include <coroutine>
#include <type_traits>
#include <utility>

namespace sys {
namespace detail {

class CancelState;

/// The part of every task's promise that awaitables read: where the task runs now, and the
/// cancellation flag of the spawned task it belongs to.
struct TaskContext {
    Executor* executor = nullptr;
    CancelState* cancel = nullptr;
};

} // namespace detail

/// The promise type of this runtime's tasks. An awaitable that needs the awaiting task (its
/// executor, or to resume it later) constrains its `await_suspend` on it:
///     template <sys::TaskPromise P> bool await_suspend(std::coroutine_handle<P> frame);
/// so that only tasks of this runtime can await it.
template <class P>
concept TaskPromise = std::is_base_of_v<detail::TaskContext, P>;

/// A task suspended in an awaitable, to be resumed later on the executor it was running on
/// when it suspended. Resuming posts the task: it never runs inside `resume()`. Resume it
/// exactly once.
class Continuation {
public:
    Continuation() noexcept = default;
    template <TaskPromise P>
    explicit Continuation(std::coroutine_handle<P> frame) noexcept
        : frame_(frame)
        , executor_(frame.promise().executor) {}

    /// The executor the task resumes on.
    Executor& executor() const noexcept { return *executor_; }

    /// Posts the task's resumption to its executor.
    void resume() const {
        executor_->post([frame = frame_] { frame.resume(); });
    }

    /// Resumes the task inside this call; only from a job running on its executor.
    void resumeHere() const { frame_.resume(); }

    explicit operator bool() const noexcept { return static_cast<bool>(frame_); }

private:
    std::coroutine_handle<> frame_;
    Executor* executor_ = nullptr;
};

namespace detail {

/// An awaitable that never suspends and answers `peek(context)` of the awaiting task.
template <class F>
struct PeekAwaiter {
    F peek;
    TaskContext* context = nullptr;
    bool await_ready() const noexcept { return false; }
    template <TaskPromise P>
    bool await_suspend(std::coroutine_handle<P> frame) noexcept {
        context = &frame.promise();
        return false;
    }
    decltype(auto) await_resume() { return peek(*context); }
};

template <class F>
PeekAwaiter<F> peek(F f) {
    return PeekAwaiter<F>{std::move(f)};
}

} // namespace detail

/// `co_await thisExecutor()`: the executor the current task runs on.
inline auto thisExecutor() {
    return detail::peek([](detail::TaskContext& task) -> Executor& { return *task.executor; });
}

} // namespace sys
