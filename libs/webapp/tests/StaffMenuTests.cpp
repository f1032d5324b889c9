/*
 * Tests the staff settings and the host's menu as plain data, without drawing a screen. Values go
 * in through the settings or straight into the in-memory defaults behind them, and are read back
 * through the other one or through the menu's rows. Rows are addressed by position, and the work
 * behind a row is a task that the fixture runs on its own loop. The hook behind the present button
 * is shared state that a test has to clear again.
 */
#include "libs/webapp/Implementation/Staff/PresentWebAppHook.hpp"
#include "libs/webapp/Implementation/Staff/WebAppHostMenu.hpp"
#include "libs/webapp/Implementation/Staff/WireletStaffSettings.hpp"
#include "system/runtime/MainLoop.hpp"

#include <gtest/gtest.h>

namespace wirelet {
namespace {

using secretmenu::SecretMenuAlert;
using secretmenu::SecretMenuItem;

// The caller has to know the row's kind, as std::get throws for another one. The reference leads
// into the item's payload, so keep the item alive while using it.
template <class Kind>
const Kind& as(const SecretMenuItem& item) {
    return std::get<Kind>(*item.payload);
}

std::vector<std::string> titles(const std::vector<SecretMenuItem>& items) {
    std::vector<std::string> result;
    for (const auto& item : items) {
        result.push_back(item.content()->displayTitle());
    }
    return result;
}

class WireletStaffTest : public ::testing::Test {
protected:
    template <class T>
    T run(sys::Task<T> task) {
        auto handle = sys::spawn(loop, std::move(task));
        loop.runUntil([&] { return handle.isDone(); });
        return handle.get();
    }
    std::vector<SecretMenuItem> submenu() {
        // Held in a local variable so that the menu outlives the task that builds its items.
        const auto menu = webAppHostMenu(settings);
        return run(as<SecretMenuItem::Menu>(menu.at(0)).items());
    }

    sys::TestMainLoop loop;
    sys::UserDefaults defaults = sys::UserDefaults::inMemory();
    WireletStaffSettings settings{defaults};
};

TEST_F(WireletStaffTest, StoreReadsFlagsAndValuesByTheirFullKeys) {
    // With an empty store a flag reads as false, while a value reads as nullopt.
    EXPECT_FALSE(settings.storedFlag(StaffKey::shouldForceHardcodedWebApp));
    EXPECT_FALSE(settings.storedFlag(StaffKey::isWebAppTestingModeVisible));
    for (const auto key : {StaffKey::isShowingHardcodedWebApp, StaffKey::currentTrigger,
                           StaffKey::currentWebAppVersion}) {
        EXPECT_EQ(settings.storedValue(key), std::nullopt);
    }

    settings.setStoredValue(sys::PropertyListValue("appOpen"), StaffKey::currentTrigger);
    // Reading the raw store shows the full key: the name of the setting with the prefix
    // secret_menu_wirelet_ in front.
    EXPECT_EQ(defaults.string("secret_menu_wirelet_current_trigger"), "appOpen");
    // Storing nullopt removes the entry, so the raw read finds no object at all.
    settings.setStoredValue(std::nullopt, StaffKey::currentTrigger);
    EXPECT_EQ(defaults.object("secret_menu_wirelet_current_trigger"), std::nullopt);

    // A flag is true only for a stored boolean true. Text and the number 1 are written here past
    // the settings, and both read as false.
    defaults.set(sys::PropertyListValue("yes"),
                 "secret_menu_wirelet_should_force_hardcoded_web_app");
    EXPECT_FALSE(settings.storedFlag(StaffKey::shouldForceHardcodedWebApp)) << "text is no flag";
    defaults.set(sys::PropertyListValue(1), "secret_menu_wirelet_should_force_hardcoded_web_app");
    EXPECT_FALSE(settings.storedFlag(StaffKey::shouldForceHardcodedWebApp)) << "1 is no flag";
    defaults.set(sys::PropertyListValue(true),
                 "secret_menu_wirelet_is_web_app_testing_mode_visibile");
    // The key is passed as plain text in the spelling under which it is stored; a corrected
    // spelling would read another entry.
    EXPECT_TRUE(settings.storedFlag("secret_menu_wirelet_is_web_app_testing_mode_visibile"));
}

TEST_F(WireletStaffTest, MenuShowsSwitchesButtonAndLinesOfTheMoment) {
    const auto menu = webAppHostMenu(settings);
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].content()->displayTitle(),
              "\U0001F9D1\U0001F3FB\U0001F4BB\U0001F9EA Wirelet - For Developers and QA");

    auto items = submenu();
    // The order matters to the other tests, which pick rows by index: 0 and 1 are switches, 2 is
    // the button, 3 to 5 are text lines. With nothing stored, a text line shows --- and the flag
    // line shows false.
    EXPECT_EQ(titles(items),
              (std::vector<std::string>{"Force the hardcoded version of WebApp",
                                        "Is the WebApp testing mode visibile", "Present the WebApp",
                                        "Current trigger: ---", "Is it an hardcoded WebApp: false",
                                        "Current WebApp version: ---"}));
    EXPECT_FALSE(as<SecretMenuItem::Toggle>(items[0]).isToggled());
    EXPECT_FALSE(as<SecretMenuItem::Toggle>(items[1]).isToggled());

    settings.setStoredValue(sys::PropertyListValue("appOpen"), StaffKey::currentTrigger);
    settings.setStoredValue(sys::PropertyListValue(true), StaffKey::isShowingHardcodedWebApp);
    settings.setStoredValue(sys::PropertyListValue("hardcoded"), StaffKey::currentWebAppVersion);
    // The same rows read the store again when shown.
    EXPECT_EQ(items[3].content()->titleProvider(), "Current trigger: appOpen");
    EXPECT_EQ(items[4].content()->titleProvider(), "Is it an hardcoded WebApp: true");
    EXPECT_EQ(items[5].content()->titleProvider(), "Current WebApp version: hardcoded");

    // Fresh ids every time the items are built.
    EXPECT_NE(submenu()[0].content()->id, items[0].content()->id);
}

TEST_F(WireletStaffTest, SwitchesStoreAtOnceAndAskForARestart) {
    // Pairs a row of the submenu with the full key that its switch must write.
    struct Case {
        std::size_t row;
        const char* key;
    };
    for (const auto& c : {Case{0, "secret_menu_wirelet_should_force_hardcoded_web_app"},
                          Case{1, "secret_menu_wirelet_is_web_app_testing_mode_visibile"}}) {
        SCOPED_TRACE(c.key);
        const auto items = submenu();
        const auto& toggle = as<SecretMenuItem::Toggle>(items[c.row]);
        const auto alert = run(toggle.onSelect(true));
        // The value is in the store once onSelect has finished, before an alert action runs, and
        // it is a boolean, as a flag requires.
        EXPECT_EQ(defaults.object(c.key), sys::PropertyListValue(true));
        EXPECT_TRUE(toggle.isToggled());
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, "Close and reopen the app to apply the changes");
        EXPECT_EQ(alert->message, std::nullopt);
        // The order of the actions counts here: the first is Cancel, whose handler is run below,
        // and the second ends the process.
        ASSERT_EQ(alert->actions.size(), 2u);
        EXPECT_EQ(alert->actions[0].title, "Cancel");
        EXPECT_EQ(alert->actions[1].title, "Crash NOW");
        EXPECT_EQ(alert->actions[1].style, SecretMenuAlert::Action::Style::destructive);
        alert->actions[0].handler({});
        EXPECT_TRUE(toggle.isToggled()) << "cancel keeps the new value";
    }
}

TEST_F(WireletStaffTest, PresentCallsTheHookWhenThereIsOne) {
    const auto items = submenu();
    const auto& present = as<SecretMenuItem::Action>(items[2]);
    // The hook outlives a single test, so it is emptied first to get a known start. Without a hook
    // the button does nothing and shows no alert.
    setPresentWebAppHook({});
    EXPECT_EQ(run(present.action()), std::nullopt);
    int calls = 0;
    setPresentWebAppHook([&calls] { ++calls; });
    EXPECT_EQ(run(present.action()), std::nullopt);
    EXPECT_EQ(calls, 1);
    // The hook refers to the local counter, so it must be cleared before the test returns.
    setPresentWebAppHook({});
}

TEST_F(WireletStaffTest, CrashNowStopsTheApp) {
    // The child process starts the test binary anew and runs this test from the top, building its
    // own items and alert.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto items = submenu();
    // Switching off asks for the restart as well, so the alert is there for either value.
    const auto alert = run(as<SecretMenuItem::Toggle>(items[0]).onSelect(false));
    EXPECT_DEATH(alert->actions[1].handler({}), "Crashed from Configuration");
}

} // namespace
} // namespace wirelet
