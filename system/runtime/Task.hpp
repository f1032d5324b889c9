// Stands for the language's async functions and tasks: a coroutine type, spawning onto an
// executor and executor hops. Cancellation, sleep and the awaitable API have headers of their
// own; this one includes them, so a task's users include only it.
#pragma once

#include "system/runtime/Awaitable.hpp"
#include "system/runtime/Cancellation.hpp"
#include "system/runtime/Executor.hpp"
#include "system/runtime/Fatal.hpp"
#include "system/runtime/FrameCache.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/ScopedBlockingCall.hpp"
#include "system/runtime/Sleep.hpp"

#include <atomic>
#include <condition_variable>
#include <coroutine>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace sys {

template <class T = void>
class Task;
template <class T>
class TaskHandle;

namespace detail {

struct PromiseBase;

/// What a spawned task publishes to its handle.
class SpawnBase {
public:
    virtual ~SpawnBase() = default;
    /// Called at the root task's final suspension: takes the result, destroys the frame and
    /// wakes the awaiting tasks.
    virtual void finish(std::coroutine_handle<> frame, PromiseBase& promise) noexcept = 0;
    CancelState cancel;
};

struct PromiseBase : TaskContext {
    std::coroutine_handle<> continuation; // the task awaiting this one
    Executor* continuationExecutor = nullptr;
    std::shared_ptr<SpawnBase> root; // set for a spawned task
    std::exception_ptr error;

    static void* operator new(std::size_t size) { return allocateFrame(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { freeFrame(frame, size); }

    std::suspend_always initial_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> frame) noexcept {
            PromiseBase& p = frame.promise();
            if (p.root) {
                SpawnBase* root = p.root.get();
                root->finish(frame, p);
                return std::noop_coroutine();
            }
            if (p.executor == p.continuationExecutor) {
                return p.continuation;
            }
            p.continuationExecutor->post([c = p.continuation] { c.resume(); });
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
};

/// Resumes `frame` on `executor`, never inside the calling function.
inline void resumeLater(Executor& executor, std::coroutine_handle<> frame) {
    executor.post([frame] { frame.resume(); });
}

template <class T>
struct TaskPromiseFor : PromiseBase {
    std::optional<T> value;

    Task<T> get_return_object() noexcept;
    template <class U = T>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
    T take() {
        if (error) {
            std::rethrow_exception(error);
        }
        return std::move(*value);
    }
};

template <>
struct TaskPromiseFor<void> : PromiseBase {
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void take() {
        if (error) {
            std::rethrow_exception(error);
        }
    }
};

template <class T>
class SpawnState final : public SpawnBase {
public:
    using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;

    void finish(std::coroutine_handle<> frame, PromiseBase& base) noexcept override {
        auto& promise = static_cast<TaskPromiseFor<T>&>(base);
        std::shared_ptr<SpawnBase> keep = std::move(promise.root); // the frame held us
        // Nothing else touches the result until done_ is published below.
        error_ = promise.error;
        if constexpr (!std::is_void_v<T>) {
            if (!error_) {
                value_.emplace(std::move(*promise.value));
            }
        }
        frame.destroy(); // outside the lock: the frame's parameters may do anything
        std::vector<Continuation> waiters;
        {
            std::lock_guard lock(mutex_);
            done_.store(true, std::memory_order_release);
            waiters.swap(waiters_);
            doneChanged_.notify_all();
        }
        for (const auto& waiter : waiters) {
            waiter.resume();
        }
    }

    bool isDone() const noexcept { return done_.load(std::memory_order_acquire); }

    /// False when already done; else the task is resumed once done.
    bool addWaiter(Continuation waiter) {
        std::lock_guard lock(mutex_);
        if (isDone()) {
            return false;
        }
        waiters_.push_back(waiter);
        return true;
    }

    void wait() {
        std::unique_lock lock(mutex_);
        if (!isDone()) {
            ScopedBlockingCall blocking;
            doneChanged_.wait(lock, [this] { return isDone(); });
        }
    }

    T result() {
        if (error_) {
            std::rethrow_exception(error_);
        }
        if constexpr (!std::is_void_v<T>) {
            if constexpr (std::is_copy_constructible_v<T>) {
                return *value_;
            } else {
                return std::move(*value_);
            }
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable doneChanged_;
    std::atomic<bool> done_{false};
    std::vector<Continuation> waiters_;
    std::exception_ptr error_;
    std::optional<Stored> value_;
};

} // namespace detail

/// A lazily started coroutine: the async function of the runtime. It runs when awaited by
/// another task (on that task's executor) or when spawned. Errors travel as exceptions. When it
/// ends, the awaiting task resumes on its own executor, even if this task hopped elsewhere.
template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromiseFor<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() noexcept = default;
    explicit Task(Handle frame) noexcept
        : frame_(frame) {}
    Task(Task&& other) noexcept
        : frame_(std::exchange(other.frame_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            if (frame_) {
                frame_.destroy();
            }
            frame_ = std::exchange(other.frame_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (frame_) {
            frame_.destroy();
        }
    }

    explicit operator bool() const noexcept { return static_cast<bool>(frame_); }

    struct Awaiter {
        Handle child;
        bool await_ready() noexcept { return false; }
        template <TaskPromise P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
            auto& c = child.promise();
            auto& p = parent.promise();
            c.executor = p.executor;
            c.cancel = p.cancel;
            c.continuation = parent;
            c.continuationExecutor = p.executor;
            return child;
        }
        T await_resume() { return child.promise().take(); }
    };

    Awaiter operator co_await() && noexcept { return Awaiter{frame_}; }
    Awaiter operator co_await() & noexcept { return Awaiter{frame_}; }

    /// Gives up ownership of the frame (used by `spawn`).
    Handle release() noexcept { return std::exchange(frame_, {}); }

private:
    Handle frame_;
};

namespace detail {
template <class T>
Task<T> TaskPromiseFor<T>::get_return_object() noexcept {
    return Task<T>(std::coroutine_handle<TaskPromiseFor<T>>::from_promise(*this));
}
inline Task<void> TaskPromiseFor<void>::get_return_object() noexcept {
    return Task<void>(std::coroutine_handle<TaskPromiseFor<void>>::from_promise(*this));
}
} // namespace detail

/// The handle of a spawned task: await it (from a task) or `get()` it (from a plain thread)
/// for its value or error; cancel it. Dropping the handle does not cancel the task. Copies
/// share the task.
template <class T>
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::shared_ptr<detail::SpawnState<T>> state)
        : state_(std::move(state)) {}

    /// Sets the task's cancellation flag and wakes the suspension point it waits in, if that
    /// point reacts to cancellation. The task decides what to do; its handle's value is then
    /// whatever it ends with (typically a `CancellationError`).
    void cancel() const { state_->cancel.cancel(); }
    bool isCancelled() const { return state_->cancel.isCancelled(); }
    bool isDone() const { return state_->isDone(); }

    /// Blocks the calling thread until the task has ended; answers its value or rethrows its
    /// error. Must not be called from a thread the task needs (use `co_await` in tasks, and
    /// `runUntil` on a test main loop).
    T get() const {
        state_->wait();
        return state_->result();
    }

    struct Awaiter {
        detail::SpawnState<T>* state;
        bool await_ready() const noexcept { return state->isDone(); }
        template <TaskPromise P>
        bool await_suspend(std::coroutine_handle<P> awaiting) {
            return state->addWaiter(Continuation(awaiting));
        }
        T await_resume() { return state->result(); }
    };
    /// The task's value (or error), on the awaiting task's executor.
    Awaiter operator co_await() const noexcept { return Awaiter{state_.get()}; }

    explicit operator bool() const noexcept { return static_cast<bool>(state_); }

private:
    std::shared_ptr<detail::SpawnState<T>> state_;
};

/// Starts `task` on `executor` (it runs later, never inside this call) with a cancellation flag
/// of its own, and answers its handle.
template <class T>
TaskHandle<T> spawn(Executor& executor, Task<T> task) {
    auto state = std::make_shared<detail::SpawnState<T>>();
    auto frame = task.release();
    if (!frame) {
        fatal("spawn called with an empty Task");
    }
    auto& promise = frame.promise();
    promise.executor = &executor;
    promise.cancel = &state->cancel;
    promise.root = state;
    detail::resumeLater(executor, frame);
    return TaskHandle<T>(std::move(state));
}

/// Runs `task` on `executor` and blocks the calling thread until it ends (the language's
/// runBlocking); the calling thread must not be one the task needs.
template <class T>
T runBlocking(Executor& executor, Task<T> task) {
    return spawn(executor, std::move(task)).get();
}

namespace detail {

struct ResumeOnAwaiter {
    Executor& target;
    bool await_ready() const noexcept { return false; }
    template <TaskPromise P>
    bool await_suspend(std::coroutine_handle<P> frame) {
        auto& p = frame.promise();
        bool same = p.executor == &target && target.runningInThisThread();
        p.executor = &target;
        if (same) {
            return false;
        }
        resumeLater(target, frame);
        return true;
    }
    void await_resume() const noexcept {}
};

struct YieldAwaiter {
    bool await_ready() const noexcept { return false; }
    template <TaskPromise P>
    void await_suspend(std::coroutine_handle<P> frame) {
        resumeLater(*frame.promise().executor, frame);
    }
    void await_resume() const noexcept {}
};

} // namespace detail

/// `co_await resumeOn(executor)`: the current task continues on `executor` (posted, unless
/// already running there). Tasks awaiting this one still resume on their own executors.
inline detail::ResumeOnAwaiter resumeOn(Executor& executor) {
    return {executor};
}

/// `co_await yieldNow()`: lets other jobs of the current executor run first.
inline detail::YieldAwaiter yieldNow() {
    return {};
}

} // namespace sys
