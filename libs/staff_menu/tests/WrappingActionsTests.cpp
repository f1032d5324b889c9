/*
 * Checks `wrappingActions`, which gives back items whose handlers run a hook once the original
 * handler has finished. It is applied here to single items, to lists, to menus that load their
 * items later and to items that are already wrapped. The tests unwrap the result with `as`, run
 * the handlers on a test loop and read the order of events from a log or a counter.
 */
#include "libs/staff_menu/Implementation/WrappingActions.hpp"
#include "libs/staff_menu/tests/MenuTestSupport.hpp"
#include "system/runtime/Promise.hpp"

#include <gtest/gtest.h>

namespace secretmenu {
namespace {

using namespace testing;

// The promise is taken by value, so the coroutine holds its own copy while suspended. Copies share
// one state: resolving the test's `gate` wakes the task.
sys::Task<std::optional<SecretMenuAlert>> waitingFor(sys::Promise<> gate) {
    co_await gate;
    co_return std::nullopt;
}

TEST(WrappingActions, ItemsWithoutHandlersComeBackUnchanged) {
    int after = 0;
    const std::vector<SecretMenuItem> items{
        SecretMenuItem::text("T", std::nullopt),
        SecretMenuItem::Explored{content("E"), ExploredValue(1)},
        customView(),
    };
    const auto wrapped = wrappingActions(items, [&] { ++after; });
    // Stops the test on a wrong size, because the loop below indexes `wrapped` by the length of
    // `items`.
    ASSERT_EQ(wrapped.size(), 3u);
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(wrapped[i].payload, items[i].payload);
    }
}

// The shared log shows for both kinds of item that the hook comes after the handler: "on" then
// "after", "pick A" then "after". The alert and the argument pass through the wrapper unchanged.
TEST(WrappingActions, HandlersRunTheHookAfterwardsAndHandBackTheirAlert) {
    sys::TestMainLoop loop;
    std::vector<std::string> log;
    const auto after = [&] { log.push_back("after"); };
    const SecretMenuItem toggle =
        SecretMenuItem::Toggle{content("Toggle"), true, [] { return false; },
                               [&](bool state) {
                                   log.push_back(state ? "on" : "off");
                                   return alertTitled("toggled");
                               }};
    const SecretMenuItem radio = SecretMenuItem::RadioGroup{content("Radio"),
                                                            {content("A")},
                                                            [] { return std::string("A"); },
                                                            [&](const std::string& id) {
                                                                log.push_back("pick " + id);
                                                                return alertTitled(id);
                                                            }};

    const auto wrappedToggle = as<SecretMenuItem::Toggle>(wrappingActions(toggle, after));
    EXPECT_TRUE(log.empty()) << "wrapping runs nothing";
    EXPECT_EQ(run(loop, wrappedToggle.onSelect(true))->title, "toggled");
    const auto wrappedRadio = as<SecretMenuItem::RadioGroup>(wrappingActions(radio, after));
    EXPECT_EQ(run(loop, wrappedRadio.onSelect("A"))->title, "A");
    EXPECT_EQ(log, (std::vector<std::string>{"on", "after", "pick A", "after"}));
}

// The action sits two levels down and does not exist until the section is loaded. The wrapper must
// therefore also wrap the loaders of menus and sections, so that what they produce is wrapped in
// turn.
TEST(WrappingActions, ItemsThatAMenuProducesAreWrappedWhenItProducesThem) {
    sys::TestMainLoop loop;
    std::vector<std::string> log;
    const SecretMenuItem tree = menu(
        "Outer",
        {SecretMenuItem::Section{content("Section"), [&] {
                                     return ready({action("Run", [&] { log.push_back("run"); })});
                                 }}});
    const auto wrapped = wrappingActions(tree, [&] { log.push_back("after"); });
    const auto sections = run(loop, as<SecretMenuItem::Menu>(wrapped).items());
    const auto actions = run(loop, as<SecretMenuItem::Section>(sections.at(0)).items());
    EXPECT_TRUE(log.empty()) << "loading items never runs the hook";
    run(loop, as<SecretMenuItem::Action>(actions.at(0)).action());
    EXPECT_EQ(log, (std::vector<std::string>{"run", "after"}));
}

TEST(WrappingActions, TheHookWaitsForTheHandlerToReturn) {
    sys::TestMainLoop loop;
    int after = 0;
    sys::Promise<> gate;
    const SecretMenuItem slow =
        SecretMenuItem::Action{content("Slow"), true, [gate] { return waitingFor(gate); }};
    const auto wrapped = wrappingActions(slow, [&] { ++after; });
    // Spawned and not run to completion, so that the test can look at the state while the handler
    // is still waiting at the gate.
    const auto running = sys::spawn(loop, as<SecretMenuItem::Action>(wrapped).action());
    loop.runUntilIdle();
    EXPECT_FALSE(running.isDone());
    EXPECT_EQ(after, 0) << "a handler that never returns never runs it";
    gate.resolve();
    // The waiting handler is continued by the loop, so the loop has to run once more before the
    // task is done and the hook counted.
    loop.runUntilIdle();
    EXPECT_TRUE(running.isDone());
    EXPECT_EQ(after, 1);
}

// The second wrap sees the first one's handler, hook included, as the original. Its own hook
// therefore waits for "inner" and comes last.
TEST(WrappingActions, TwiceWrappedRunsTheInnerHookFirst) {
    sys::TestMainLoop loop;
    std::vector<std::string> log;
    const auto once = wrappingActions(action("Run"), [&] { log.push_back("inner"); });
    const auto twice = wrappingActions(once, [&] { log.push_back("outer"); });
    run(loop, as<SecretMenuItem::Action>(twice).action());
    EXPECT_EQ(log, (std::vector<std::string>{"inner", "outer"}));
}

} // namespace
} // namespace secretmenu
