// The base of every operation of one diagnostics engine: while its work runs, the thread is
// marked as running that engine's queue, so that a wait on the queue from inside it can be
// refused instead of never ending.
#pragma once

#include "system/runtime/OperationQueue.hpp"

namespace lurkwell {

class EngineOperation : public sys::Operation {
public:
    // `engine` identifies the engine (any address unique to it; may be null in tests).
    explicit EngineOperation(const void* engine)
        : engine_(engine) {}

    void main() final;
    // The operation's work.
    virtual void run() = 0;

    // True while the calling thread runs an operation of `engine`.
    static bool isRunningOn(const void* engine);

private:
    const void* engine_;
};

} // namespace lurkwell
