// The single holder of the start-up state: read once from its store at creation, changed by the
// start sequence's tasks, saved after every change and streamed to any number of subscribers.
// Each change is handed to the subscribers' own unbounded streams under the lock that orders
// the changes, so a subscriber sees exactly the changes made after it subscribed, in order.
#pragma once

#include "libs/bootstrap/StateProvider.hpp"
#include "libs/storage/Persistence/Storage.hpp"
#include "system/defaults/UserDefaults.hpp"

#include <memory>
#include <mutex>
#include <vector>

namespace wrapton {

class StateManager final : public StateProvider {
public:
    // JSON under the user-defaults key "Wrapton", unencrypted, written in batches on the serial
    // queue "wrapton.storage".
    static persistence::Storage<WraptonState>
    liveStorage(sys::UserDefaults userDefaults = sys::UserDefaults::standard());

    // Reads the store once: a failed read or nothing stored gives the initial state.
    explicit StateManager(persistence::Storage<WraptonState> storage);

    // Changes the state, yields it to the subscribers and writes it to the store, all under the
    // lock, so subscribers and the store see the changes in the order they were made. A failed
    // write is dropped.
    void update(const std::function<void(WraptonState&)>& change);

    WraptonState currentState() const override;
    sys::AsyncStream<WraptonState> stateStream() override;
    sys::Task<> waitUntil(Predicate predicate) override;

private:
    using Continuation = sys::AsyncStream<WraptonState>::Continuation;

    // Registers a new subscriber; the lock is held.
    sys::AsyncStream<WraptonState> subscribeLocked();

    mutable std::mutex lock_;
    WraptonState state_;
    std::vector<Continuation> subscribers_;
    persistence::Storage<WraptonState> storage_;
};

} // namespace wrapton
