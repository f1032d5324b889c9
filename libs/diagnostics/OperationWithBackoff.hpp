// Runs a failable operation only when the back-off record allows it, and tells the record
// whether the run failed.
#pragma once

#include "libs/diagnostics/Backoff.hpp"
#include "libs/diagnostics/ThrowingOperation.hpp"

#include <memory>

namespace lurkwell {

class OperationWithBackoff : public EngineOperation {
public:
    template <class Inner>
        requires std::derived_from<Inner, sys::Operation> && std::derived_from<Inner, Failable>
    OperationWithBackoff(const void* engine, Backoff backoff, std::shared_ptr<Inner> inner)
        : EngineOperation(engine)
        , backoff_(std::move(backoff))
        , failable_(inner.get())
        , inner_(std::move(inner)) {}

    // Skips (and counts the skip) or runs the inner operation's work on this thread.
    void run() override;

private:
    Backoff backoff_;
    const Failable* failable_;
    std::shared_ptr<sys::Operation> inner_;
};

} // namespace lurkwell
