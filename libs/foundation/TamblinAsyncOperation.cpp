/*
 * Moves an operation through its states and tells observers about each change; start hands over to
 * main, and the operation stays executing until setState is given finished.
 */
#include "libs/foundation/TamblinAsyncOperation.hpp"

#include "system/runtime/Fatal.hpp"

namespace tamblin {

std::string_view TamblinAsyncOperation::rawValue(State state) {
    switch (state) {
    case State::ready:
        return "isReady";
    case State::executing:
        return "isExecuting";
    case State::finished:
        return "isFinished";
    }
    return {};
}

std::optional<TamblinAsyncOperation::State>
TamblinAsyncOperation::stateFromRawValue(std::string_view text) {
    for (State state : {State::ready, State::executing, State::finished}) {
        if (rawValue(state) == text) {
            return state;
        }
    }
    return std::nullopt;
}

void TamblinAsyncOperation::setState(State state) {
    const State old = state_.load();
    // The old key is announced too, since its property turns false as the new one turns true.
    willChangeValue(rawValue(old));
    willChangeValue(rawValue(state));
    state_.store(state);
    didChangeValue(rawValue(old));
    didChangeValue(rawValue(state));
}

void TamblinAsyncOperation::start() {
    if (isCancelled()) {
        setState(State::finished);
        return;
    }
    // Set before main, so a main that finishes at once is not put back to executing.
    setState(State::executing);
    main();
}

void TamblinAsyncOperation::main() {
    sys::fatal("Implement this method");
}

} // namespace tamblin
