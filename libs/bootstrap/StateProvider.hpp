// How the app and the bootstrap's own completion task see the start-up state.
#pragma once

#include "libs/bootstrap/WraptonState.hpp"
#include "system/runtime/AsyncStream.hpp"
#include "system/runtime/Task.hpp"

#include <functional>
#include <stdexcept>

namespace wrapton {

// `waitUntil` was left waiting by a state stream that ended before its condition held.
class StateStreamEnded : public std::runtime_error {
public:
    StateStreamEnded()
        : std::runtime_error("The start-up state stream ended before the awaited state") {}
};

class StateProvider {
public:
    using Predicate = std::function<bool(const WraptonState&)>;

    virtual ~StateProvider() = default;
    virtual WraptonState currentState() const = 0;
    // A new subscription to the states published from now on; it does not begin with the
    // current state.
    virtual sys::AsyncStream<WraptonState> stateStream() = 0;
    // Returns once `predicate` holds for the state; throws StateStreamEnded, never returns as
    // if it held, when no further state can come.
    virtual sys::Task<> waitUntil(Predicate predicate) = 0;
};

} // namespace wrapton
