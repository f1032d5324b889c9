/*
 * Checks the state manager over a store kept in memory that can be told to fail: what it starts
 * from, that updates survive a failed write, and what streams and waiters get to see. Updates are
 * made on the test's thread or posted to the global pool, while streams and waits are run on that
 * pool. A lost update shows up as a test that hangs, not as a failed comparison.
 */
#include "libs/bootstrap/StateManager.hpp"
#include "system/runtime/ThreadPool.hpp"

#include <gtest/gtest.h>

namespace {

using wrapton::StateManager;
using wrapton::WraptonState;
using StepStatus = WraptonState::AppSetupState::StepStatus;

struct MemoryStore {
    std::shared_ptr<std::optional<WraptonState>> stored =
        std::make_shared<std::optional<WraptonState>>();
    std::shared_ptr<int> writes = std::make_shared<int>(0);
    bool failReads = false;
    bool failWrites = false;

    // Both functions hold a copy of this struct. `stored` and `writes` are pointers and stay
    // shared with the test, but the two fail flags are copied, so set them before calling this.
    persistence::Storage<WraptonState> storage() const {
        return persistence::Storage<WraptonState>(
            [*this]() -> std::optional<WraptonState> {
                if (failReads) {
                    throw std::runtime_error("unreadable");
                }
                return *stored;
            },
            [*this](const WraptonState& state) {
                // Counted before the failure, so a refused write still shows as one attempt.
                ++*writes;
                if (failWrites) {
                    throw std::runtime_error("unwritable");
                }
                *stored = state;
            });
    }
};

void setReady(WraptonState& state) {
    state.appSetup.stepStatuses.kestrin = StepStatus::ready();
}

bool isReady(const WraptonState& state) {
    return state.appSetup.isReady();
}

TEST(StateManager, StartsLoadingWhateverTheStoreHolds) {
    MemoryStore store;
    WraptonState ready;
    setReady(ready);
    *store.stored = ready; // a state kept in memory by a store that keeps more than its coding
    // A state the store can return is taken over as it stands, even a ready one. The initial state
    // comes from a failed read or, below, from empty user defaults.
    EXPECT_EQ(StateManager(store.storage()).currentState(), ready);

    MemoryStore failing;
    failing.failReads = true;
    EXPECT_EQ(StateManager(failing.storage()).currentState(), WraptonState::initial());

    const auto live = StateManager::liveStorage(sys::UserDefaults::inMemory());
    EXPECT_EQ(StateManager(live).currentState(), WraptonState::initial());
}

TEST(StateManager, UpdatesAreStoredAndAFailedWriteKeepsTheNewState) {
    MemoryStore store;
    store.failWrites = true;
    StateManager manager(store.storage());
    // The store's exception must not leave `update`, and the new state must hold in memory
    // although it was not stored.
    manager.update(setReady);
    EXPECT_EQ(*store.writes, 1);
    EXPECT_TRUE(isReady(manager.currentState()));
}

TEST(StateManager, StreamsDeliverLaterUpdatesInOrderOnly) {
    MemoryStore store;
    StateManager manager(store.storage());
    manager.update([](WraptonState& state) {
        state.appSetup.stepStatuses.kestrin =
            StepStatus::failed(WraptonState::AppSetupState::AppSetupError::kestrinError(
                std::make_exception_ptr(std::runtime_error("first"))));
    });
    // Subscribing after "first" leaves that update out of the stream. The next two come before
    // anyone reads, so the stream has to hold them in order until `collect` runs.
    auto stream = manager.stateStream();
    manager.update([](WraptonState& state) {
        state.appSetup.stepStatuses.kestrin =
            StepStatus::failed(WraptonState::AppSetupState::AppSetupError::kestrinError(
                std::make_exception_ptr(std::runtime_error("second"))));
    });
    manager.update(setReady);

    auto collect =
        [](sys::AsyncStream<WraptonState> states) -> sys::Task<std::vector<std::string>> {
        std::vector<std::string> seen;
        // Stops at the two expected states; a third `next` would wait for an update that is not
        // coming.
        while (seen.size() < 2) {
            const auto state = co_await states.next();
            const auto status = state->appSetup.status();
            seen.push_back(status.error ? status.error->errorDescription() : "ready");
        }
        co_return seen;
    };
    EXPECT_EQ(
        sys::runBlocking(sys::globalQueue(), collect(std::move(stream))),
        (std::vector<std::string>{"Error: Error Domain=runtime_error Code=1 \"second\"", "ready"}));
}

TEST(StateManager, WaitUntilReturnsAtOnceWhenTheStateAlreadyHolds) {
    MemoryStore store;
    StateManager manager(store.storage());
    // Nothing is published after this, so the wait can end only by looking at the current state.
    manager.update(setReady);
    sys::runBlocking(sys::globalQueue(), manager.waitUntil(isReady));
}

TEST(StateManager, WaitUntilMissesNoStatePublishedWhileItSubscribes) {
    for (int round = 0; round < 300; ++round) {
        MemoryStore store;
        // Shared with the posted closure, because `waiting.get()` may return while `update` is
        // still finishing on the pool.
        auto manager = std::make_shared<StateManager>(store.storage());
        auto waiting = sys::spawn(sys::globalQueue(), manager->waitUntil(isReady));
        // Races the subscription on the pool; the many rounds give the update a chance to land
        // before, during and after it.
        sys::globalQueue().post([manager] { manager->update(setReady); });
        waiting.get();
    }
}

} // namespace
