/*
 * Checks that an awaitable built outside the runtime, from its public types, can park a task and
 * bring it back on the task's own executor. Opening the gate and cancelling the task both lead to
 * the same wake step, and the first of them decides the result. The test parks two tasks on a test
 * main loop, ends one wait in each way, and runs the loop again to collect both answers.
 */
#include "system/runtime/Awaitable.hpp"
#include "system/runtime/Cancellation.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/Task.hpp"

#include <coroutine>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// An awaitable written as a library would write one, with the public API only: it parks the
// task until `open` (from any thread) or until the task is cancelled.
class Gate {
    struct State {
        std::mutex mutex;
        std::optional<bool> opened;
        sys::Continuation parked;
        void wake(bool open) {
            sys::Continuation task;
            {
                std::lock_guard lock(mutex);
                // The first caller wins: a cancel after an open, or the reverse, leaves the
                // recorded result alone and cannot resume the task twice.
                if (opened) {
                    return;
                }
                opened = open;
                // Taken out under the lock but resumed after it is released, since await_resume
                // locks the same mutex. It is empty when the wake comes before the task has
                // parked.
                task = std::exchange(parked, {});
            }
            if (task) {
                task.resume();
            }
        }
    };

public:
    struct Awaiter {
        std::shared_ptr<State> state;
        sys::TaskCancellation cancellation;

        bool await_ready() const noexcept { return false; }
        template <sys::TaskPromise P>
        bool await_suspend(std::coroutine_handle<P> frame) {
            cancellation = sys::TaskCancellation(frame);
            // Installed before the lock is taken, because the handler locks the same mutex. When
            // install refuses, the task goes on at once and, with no result recorded, reads false.
            if (!cancellation.install([s = state] { s->wake(false); })) {
                return false;
            }
            std::lock_guard lock(state->mutex);
            // A wake that came between the install and this lock found nothing parked, so
            // suspending now would wait forever. Returning false resumes the task directly.
            if (state->opened) {
                return false;
            }
            state->parked = sys::Continuation(frame);
            return true;
        }
        bool await_resume() { // true when opened, false when cancelled
            cancellation.remove();
            std::lock_guard lock(state->mutex);
            return state->opened.value_or(false);
        }
    };

    Awaiter operator co_await() const { return Awaiter{state_, {}}; }
    void open() { state_->wake(true); }

private:
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

TEST(AwaitableTest, ALibraryAwaitableResumesOnTheTasksExecutorAndSeesItsCancellation) {
    sys::TestMainLoop loop;
    Gate opened;
    Gate cancelled;
    auto opens = [&]() -> sys::Task<bool> {
        const bool result = co_await opened;
        co_return result&& loop.isMainThread() && &(co_await sys::thisExecutor()) == &loop;
    };
    auto waitsForCancel = [&]() -> sys::Task<bool> { co_return co_await cancelled; };
    auto first = sys::spawn(loop, opens());
    auto second = sys::spawn(loop, waitsForCancel());
    loop.runUntilIdle();
    // The join makes sure that open() has returned before first is checked, so a task resumed
    // inline on that thread would show up as done.
    std::thread([&] { opened.open(); }).join();
    second.cancel();
    EXPECT_FALSE(first.isDone()); // resuming posts to the loop, never runs inside open()
    loop.runUntilIdle();
    ASSERT_TRUE(first.isDone() && second.isDone());
    EXPECT_TRUE(first.get());
    EXPECT_FALSE(second.get());
}

} // namespace
