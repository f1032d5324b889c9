/*
 * Checks the order in which a store reduces actions, tells its observers and runs effects. The
 * tests share a state of a count and a label, where one action changes the count and the other
 * leaves it alone. That difference shows which views repeat an unchanged value and which hold it
 * back. Observers append to a local vector, so the final comparison fixes both the values and
 * their order.
 */
#include "system/runtime/MainLoop.hpp"
#include "system/sdk/store/Store.hpp"
#include "system/sdk/store/ViewStore.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Counter {
    int count = 0;
    std::string label;
};
enum class Action { increment, rename };

sys::store::Store<Counter, Action> makeStore() {
    return {Counter{}, [](Counter& state, const Action& action) {
                if (action == Action::increment) {
                    ++state.count;
                } else {
                    state.label += "x";
                }
            }};
}

TEST(StoreTests, ScopedStoreSeesThePartAndSendsIntoTheParent) {
    auto store = makeStore();
    auto scoped = store.scope<int, bool>([](const Counter& c) { return c.count; },
                                         [](const bool&) { return Action::increment; });
    std::vector<int> seen;
    auto subscription = scoped.observe([&](const int& count) { seen.push_back(count); });

    scoped.send(true);
    // The count stays 1, yet the scoped observer hears it again: a scope does not filter
    // duplicates. With the 0 delivered on subscribing, that gives 0, 1, 1.
    store.send(Action::rename);
    subscription.cancel();
    // Sent after the cancel, so it raises the count to 2 without reaching the list.
    store.send(Action::increment);

    EXPECT_EQ(seen, (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(store.state().count, 2);
}

TEST(StoreTests, ViewStorePublishesCurrentThenNonDuplicates) {
    auto store = makeStore();
    sys::store::ViewStore<Counter, Action> viewStore(
        store, [](const Counter& a, const Counter& b) { return a.count == b.count; });
    std::vector<int> seen;
    auto subscription = viewStore.publisher([&](const Counter& c) { seen.push_back(c.count); });

    viewStore.send(Action::increment);
    viewStore.send(Action::rename); // same count: a duplicate, so the view keeps its state
    EXPECT_EQ(viewStore.state().label, "");
    viewStore.send(Action::increment);

    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    // The second increment changes the count, so the view takes the whole new state, including the
    // label from the rename it held back.
    EXPECT_EQ(viewStore.state().label, "x");
}

TEST(StoreTests, EffectsRunAfterTheReduceStepAndItsObservers) {
    sys::TestMainLoop loop;
    std::vector<std::string> log;
    using EffectStore = sys::store::Store<Counter, Action>;
    auto store = EffectStore::withEffects(
        Counter{},
        [&log](Counter& state, const Action& action) -> std::optional<EffectStore::Effect> {
            if (action == Action::rename) {
                return std::nullopt;
            }
            ++state.count;
            // Built during the reduce step, so the first effect still logs 1 although the count is
            // 2 by the time it runs.
            const std::string label = "effect " + std::to_string(state.count);
            // The job's captures stay alive while it runs, after the effect was handed over.
            return EffectStore::Effect([&log, label]() -> sys::Task<> {
                co_await sys::yieldNow();
                log.push_back(label);
            });
        },
        loop);
    auto subscription =
        store.observe([&log](const Counter& state) { log.push_back(std::to_string(state.count)); });
    store.send(Action::increment);
    store.send(Action::rename);
    store.send(Action::increment);
    log.push_back("sent");
    loop.runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"0", "1", "1", "2", "sent", "effect 1", "effect 2"}));
}

} // namespace
