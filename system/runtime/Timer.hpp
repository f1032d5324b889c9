// Stands for dispatch timer sources: one-shot and repeating timers on a main loop's clock.
#pragma once

#include "system/runtime/Executor.hpp"
#include "system/runtime/MainLoop.hpp"

#include <functional>
#include <memory>

namespace sys {

/// A one-shot or repeating timer. The loop whose clock it follows (the current main loop unless
/// told otherwise) fires it; its job then runs on the given executor. A timer keeps firing
/// whether or not its handle is kept, until `cancel()`. Copies of a handle share the timer.
class Timer {
public:
    using Duration = MainLoop::Duration;

    /// An empty handle; `cancel()` does nothing.
    Timer() = default;

    /// Runs `job` on `executor` once `delay` has passed.
    static Timer once(Duration delay, Executor& executor, std::function<void()> job,
                      MainLoop& clock = mainLoop());
    /// Runs `job` on `executor` after `first`, then every `interval` (greater than zero) after
    /// the previous due time, until cancelled.
    static Timer repeating(Duration first, Duration interval, Executor& executor,
                           std::function<void()> job, MainLoop& clock = mainLoop());

    /// Stops the timer: no further run starts, including one already handed to the executor.
    /// Callable from any thread, any number of times.
    void cancel();
    /// True until cancelled, or until a one-shot timer has fired.
    bool isActive() const;

    struct State;

private:
    explicit Timer(std::shared_ptr<State> state)
        : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

} // namespace sys
