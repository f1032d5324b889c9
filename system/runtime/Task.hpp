// Stands for the language's async functions and tasks: a coroutine type, spawning onto an
// executor, cooperative cancellation, task sleep and executor hops.
#pragma once

#include "system/runtime/Executor.hpp"
#include "system/runtime/Fatal.hpp"
#include "system/runtime/MainLoop.hpp"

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

/// The error a cancelled task meets where it looks at cancellation (`sleepFor`,
/// `checkCancellation`).
class CancellationError : public std::exception {
public:
    const char* what() const noexcept override {
        return "CancellationError: the task was cancelled";
    }
};

template <class T = void>
class Task;
template <class T>
class TaskHandle;

namespace detail {

// Coroutine frames are recycled per thread in size classes of 64 bytes up to 1 KiB, so that
// spawning and awaiting tasks in a loop does not go to the general allocator each time.
// Sanitizer builds use plain new and delete so that they see every frame.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline void* allocateFrame(std::size_t size) {
    return ::operator new(size);
}
inline void freeFrame(void* frame, std::size_t) noexcept {
    ::operator delete(frame);
}
#else
class FrameCache {
public:
    static constexpr std::size_t kGrain = 64;
    static constexpr std::size_t kClasses = 16;
    static constexpr std::size_t kKeep = 64;

    ~FrameCache() {
        for (auto& list : lists_) {
            for (std::size_t i = 0; i < list.count; ++i) {
                ::operator delete(list.frames[i]);
            }
            list.count = 0;
        }
        gone() = true;
    }

    void* allocate(std::size_t size) {
        std::size_t cls = (size + kGrain - 1) / kGrain;
        if (cls < kClasses) {
            auto& list = lists_[cls];
            if (list.count > 0) {
                return list.frames[--list.count];
            }
            const std::size_t bytes = cls * kGrain;
            return ::operator new(bytes);
        }
        return ::operator new(size);
    }

    void free(void* frame, std::size_t size) noexcept {
        std::size_t cls = (size + kGrain - 1) / kGrain;
        if (cls < kClasses) {
            auto& list = lists_[cls];
            if (list.count < kKeep) {
                list.frames[list.count++] = frame;
                return;
            }
        }
        ::operator delete(frame);
    }

    /// True once this thread's cache has been destroyed (frames freed during thread exit).
    static bool& gone() noexcept {
        thread_local bool gone = false; // trivially destructible: usable to the very end
        return gone;
    }

private:
    struct List {
        void* frames[kKeep];
        std::size_t count = 0;
    };
    List lists_[kClasses];
};

inline FrameCache& frameCache() {
    thread_local FrameCache cache;
    return cache;
}
// Every frame comes from ::operator new with a size rounded up to its class, so a frame may be
// released by plain delete whatever thread or cache frees it.
inline void* allocateFrame(std::size_t size) {
    if (FrameCache::gone()) { // same rounding, so that a live cache may keep it when freed
        const std::size_t classes = (size + FrameCache::kGrain - 1) / FrameCache::kGrain;
        return ::operator new(classes < FrameCache::kClasses ? classes * FrameCache::kGrain : size);
    }
    return frameCache().allocate(size);
}
inline void freeFrame(void* frame, std::size_t size) noexcept {
    if (FrameCache::gone()) {
        ::operator delete(frame);
        return;
    }
    frameCache().free(frame, size);
}
#endif

/// The cancellation flag of one spawned task and the tasks it awaits, with the hook of the
/// suspension point that should wake early when it is cancelled.
class CancelState {
public:
    bool isCancelled() const noexcept { return cancelled_.load(std::memory_order_acquire); }

    void cancel() {
        Job hook;
        {
            std::lock_guard lock(mutex_);
            if (cancelled_.exchange(true, std::memory_order_acq_rel)) {
                return;
            }
            hook = std::move(hook_);
        }
        if (hook) {
            hook();
        }
    }

    /// Installs the hook the next `cancel()` calls; false (nothing installed) when already
    /// cancelled.
    bool setHook(Job hook) {
        std::lock_guard lock(mutex_);
        if (cancelled_.load(std::memory_order_relaxed)) {
            return false;
        }
        hook_ = std::move(hook);
        return true;
    }

    void clearHook() {
        Job old;
        std::lock_guard lock(mutex_);
        old = std::move(hook_);
    }

private:
    std::atomic<bool> cancelled_{false};
    std::mutex mutex_;
    Job hook_;
};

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

struct PromiseBase {
    Executor* executor = nullptr;         // where this task runs now
    CancelState* cancel = nullptr;        // the spawned task's flag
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
struct TaskPromise : PromiseBase {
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
struct TaskPromise<void> : PromiseBase {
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
        auto& promise = static_cast<TaskPromise<T>&>(base);
        std::shared_ptr<SpawnBase> keep = std::move(promise.root); // the frame held us
        // Nothing else touches the result until done_ is published below.
        error_ = promise.error;
        if constexpr (!std::is_void_v<T>) {
            if (!error_) {
                value_.emplace(std::move(*promise.value));
            }
        }
        frame.destroy(); // outside the lock: the frame's parameters may do anything
        std::vector<Waiter> waiters;
        {
            std::lock_guard lock(mutex_);
            done_.store(true, std::memory_order_release);
            waiters.swap(waiters_);
            doneChanged_.notify_all();
        }
        for (auto& w : waiters) {
            resumeLater(*w.executor, w.frame);
        }
    }

    bool isDone() const noexcept { return done_.load(std::memory_order_acquire); }

    /// False when already done; else the frame is resumed on `executor` once done.
    bool addWaiter(std::coroutine_handle<> frame, Executor* executor) {
        std::lock_guard lock(mutex_);
        if (isDone()) {
            return false;
        }
        waiters_.push_back({frame, executor});
        return true;
    }

    void wait() {
        std::unique_lock lock(mutex_);
        doneChanged_.wait(lock, [this] { return isDone(); });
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
    struct Waiter {
        std::coroutine_handle<> frame;
        Executor* executor;
    };
    std::mutex mutex_;
    std::condition_variable doneChanged_;
    std::atomic<bool> done_{false};
    std::vector<Waiter> waiters_;
    std::exception_ptr error_;
    std::optional<Stored> value_;
};

/// For awaitables that must know the awaiting task: only tasks of this runtime can await them.
template <class P>
concept TaskPromiseType = std::is_base_of_v<PromiseBase, P>;

} // namespace detail

/// A lazily started coroutine: the async function of the runtime. It runs when awaited by
/// another task (on that task's executor) or when spawned. Errors travel as exceptions. When it
/// ends, the awaiting task resumes on its own executor, even if this task hopped elsewhere.
template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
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
        template <detail::TaskPromiseType P>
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
Task<T> TaskPromise<T>::get_return_object() noexcept {
    return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}
inline Task<void> TaskPromise<void>::get_return_object() noexcept {
    return Task<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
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
        template <detail::TaskPromiseType P>
        bool await_suspend(std::coroutine_handle<P> awaiting) {
            return state->addWaiter(awaiting, awaiting.promise().executor);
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

template <class F>
struct PeekAwaiter {
    F peek;
    PromiseBase* promise = nullptr;
    bool await_ready() const noexcept { return false; }
    template <TaskPromiseType P>
    bool await_suspend(std::coroutine_handle<P> frame) noexcept {
        promise = &frame.promise();
        return false; // never suspends: only reads the awaiting task's promise
    }
    decltype(auto) await_resume() { return peek(*promise); }
};

template <class F>
PeekAwaiter<F> peek(F f) {
    return PeekAwaiter<F>{std::move(f)};
}

} // namespace detail

/// `co_await taskIsCancelled()`: true when the current task has been cancelled.
inline auto taskIsCancelled() {
    return detail::peek([](detail::PromiseBase& p) { return p.cancel && p.cancel->isCancelled(); });
}

/// `co_await checkCancellation()`: throws `CancellationError` when the current task has been
/// cancelled.
inline auto checkCancellation() {
    return detail::peek([](detail::PromiseBase& p) {
        if (p.cancel && p.cancel->isCancelled()) {
            throw CancellationError();
        }
    });
}

/// `co_await thisExecutor()`: the executor the current task runs on.
inline auto thisExecutor() {
    return detail::peek([](detail::PromiseBase& p) -> Executor& { return *p.executor; });
}

namespace detail {

struct ResumeOnAwaiter {
    Executor& target;
    bool await_ready() const noexcept { return false; }
    template <TaskPromiseType P>
    bool await_suspend(std::coroutine_handle<P> frame) {
        auto& p = frame.promise();
        bool same = p.executor == &target && target.running_in_this_thread();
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
    template <TaskPromiseType P>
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

namespace detail {

struct SleepState {
    std::atomic<bool> woken{false};
    bool cancelled = false;
    std::coroutine_handle<> frame;
    Executor* executor = nullptr;
    MainLoop* clock = nullptr;
    std::atomic<MainLoop::TimerId> timer{0};
};

class SleepAwaiter {
public:
    explicit SleepAwaiter(MainLoop::Duration delay)
        : delay_(delay) {}

    bool await_ready() const noexcept { return false; }

    template <TaskPromiseType P>
    bool await_suspend(std::coroutine_handle<P> frame) {
        auto& p = frame.promise();
        cancel_ = p.cancel;
        if (cancel_ && cancel_->isCancelled()) {
            cancelledNow_ = true;
            return false;
        }
        state_ = std::make_shared<SleepState>();
        state_->frame = frame;
        state_->executor = p.executor;
        state_->clock = &MainLoop::current();
        if (cancel_ && !cancel_->setHook([s = state_] {
                if (!s->woken.exchange(true)) {
                    s->cancelled = true;
                    s->clock->cancel(s->timer.load());
                    resumeLater(*s->executor, s->frame);
                }
            })) {
            cancelledNow_ = true;
            return false;
        }
        state_->timer.store(state_->clock->postAfter(delay_, [s = state_] {
            if (!s->woken.exchange(true)) {
                s->executor->dispatch([f = s->frame] { f.resume(); });
            }
        }));
        return true;
    }

    void await_resume() {
        if (cancel_) {
            cancel_->clearHook();
        }
        if (cancelledNow_ || (state_ && state_->cancelled)) {
            throw CancellationError();
        }
    }

private:
    MainLoop::Duration delay_;
    CancelState* cancel_ = nullptr;
    bool cancelledNow_ = false;
    std::shared_ptr<SleepState> state_;
};

} // namespace detail

/// `co_await sleepFor(delay)`: suspends the current task for `delay` on the current main
/// loop's clock (a test advances it), then resumes it on its executor. Cancelling the task
/// wakes it at once with `CancellationError`; so does sleeping in a task already cancelled.
inline detail::SleepAwaiter sleepFor(MainLoop::Duration delay) {
    return detail::SleepAwaiter(delay);
}

} // namespace sys
