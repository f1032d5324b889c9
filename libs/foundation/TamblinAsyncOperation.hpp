// An asynchronous operation for operation queues whose subclass supplies the work in main() and
// ends it by setting the state to finished. Hold it in a std::shared_ptr, as queues do.
#pragma once

#include "system/runtime/OperationQueue.hpp"

#include <atomic>
#include <optional>
#include <string_view>

namespace tamblin {

class TamblinAsyncOperation : public sys::Operation {
public:
    // Each state's text is the key under which its observable property is announced.
    enum class State { ready, executing, finished };
    static std::string_view rawValue(State state);
    static std::optional<State> stateFromRawValue(std::string_view text);

    State state() const { return state_.load(); }
    // Announces will-change for the old state's key and the new one's, stores the new state,
    // then did-change for both, in that order (the same state twice announces its key twice).
    void setState(State state);

    bool isAsynchronous() const override { return true; }
    bool isExecuting() const override { return state() == State::executing; }
    bool isFinished() const override { return state() == State::finished; }

    // Cancelled: straight to finished without main(). Otherwise executing, then main().
    void start() override;
    // The work; a subclass must override it (this one stops the program).
    void main() override;

private:
    std::atomic<State> state_{State::ready};
};

} // namespace tamblin
