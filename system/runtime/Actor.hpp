// Stands for the language's actors: an object whose state is touched only on its own executor.
#pragma once

#include "system/runtime/SerialQueue.hpp"
#include "system/runtime/Task.hpp"

#include <string>

namespace sys {

/// Base of an actor: an object that keeps its state on its own serial executor. Every method
/// that touches the state is a `Task` that first does `co_await isolated();` and then reads and
/// changes the state only between suspension points: another caller's method may run at each
/// `co_await`, so what was read before one is read again after it. Callers resume on their own
/// executors when the method ends. The actor must outlive the calls made on it.
class Actor {
public:
    explicit Actor(std::string label)
        : queue_(std::move(label)) {}

    /// The actor's executor.
    SerialQueue& executor() noexcept { return queue_; }

protected:
    /// `co_await isolated();` moves the calling method onto the actor's executor.
    detail::ResumeOnAwaiter isolated() noexcept { return resumeOn(queue_); }

private:
    SerialQueue queue_;
};

} // namespace sys
