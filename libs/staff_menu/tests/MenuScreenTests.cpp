/*
 * Runs the live menu end to end through touches and typing, from the opening gesture to a toggle
 * whose alert asks for text. SetUp builds an app window, then the menu, and registers a submenu
 * and a text row that read and write the fixture's fields. The test opens the menu, searches the
 * submenu, flips the toggle, answers the alert and checks both the fields and the redrawn switch.
 * Each step is followed by a pump, since the screen changes only as the main loop runs.
 */
#include "libs/staff_menu/Implementation/SecretMenuLive.hpp"
#include "libs/staff_menu/tests/MenuTestSupport.hpp"
#include "system/testing/TemporaryFolder.hpp"
#include "system/ui/Switch.hpp"
#include "system/ui/TextField.hpp"
#include "system/ui/testing/Alerts.hpp"
#include "system/ui/testing/Screenshot.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/Typing.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <gtest/gtest.h>

namespace secretmenu {
namespace {

using namespace std::chrono_literals;
using namespace sys::ui::testing;

// As a coroutine it keeps references to darkMode and typed, and the Save action keeps the one to
// typed after the task has ended. Both must therefore outlive the alert; here they are fixture
// fields.
sys::Task<std::optional<SecretMenuAlert>> switched(bool& darkMode, bool on,
                                                   std::vector<std::string>& typed) {
    darkMode = on;
    co_return SecretMenuAlert{
        "Switched",
        "Name the change",
        {SecretMenuAlert::Action{"Save", SecretMenuAlert::Action::Style::default_,
                                 [&typed](const std::vector<SecretMenuAlert::TextField>& fields) {
                                     // Index 0 is the alert's only text field, the Standard one
                                     // listed below.
                                     typed.push_back(fields.at(0).text);
                                 }},
         SecretMenuAlert::Action::cancel},
        {SecretMenuAlert::Standard{}},
    };
}

class MenuScreenTests : public ::testing::Test {
protected:
    void SetUp() override {
        // The application and the presentation manager slot are shared by the whole process, so
        // whatever an earlier test left there is cleared before a new window is made.
        sys::ui::Application::shared().removeAllWindows();
        presentationManagerSlot().reset();
        window = sys::ui::make<sys::ui::Window>();
        window->setRootViewController(sys::ui::make<sys::ui::ViewController>());
        window->makeKeyAndVisible();
        pump();
        torvportello::PortelloWitness portello;
        // An empty map keeps the identifiers menu free of real identifiers.
        portello._allIDs = [] { return std::map<std::string, torvportello::Portello::Id>{}; };
        menu = liveSecretMenu(
            [] { return AccessLevel::regular; }, SecretMenu::ActivationStrategy::default_,
            sys::ui::Application::shared(), "Velmora", portello,
            qbundle::QBundle(sys::Bundle(sys::Bundle::InfoDictionary{}, {}), false),
            lurkwell::Lurkwell::noop(), NetworkInspectorWitness::noop());
        menu.registerItems(AccessLevel::regular, [this] {
            return std::vector<SecretMenuItem>{
                SecretMenuItem::Menu{
                    testing::content("Tools", "🧰"),
                    [this] {
                        // Builds the rows afresh on each load, and the toggle reads darkMode when
                        // asked, so a refresh shows the current state.
                        return testing::ready({
                            SecretMenuItem::Toggle{
                                testing::content("Dark mode"), true, [this] { return darkMode; },
                                [this](bool on) { return switched(darkMode, on, typed); }},
                            SecretMenuItem::text("About", "Staff tools"),
                        });
                    }},
                SecretMenuItem::text("Hello", std::nullopt),
            };
        });
        pump();
    }
    void TearDown() override {
        // Lets go of the manager before its windows are removed.
        presentationManagerSlot().reset();
        sys::ui::Application::shared().removeAllWindows();
    }

    // Declared first and so destroyed last, after the window and the menu that use it.
    sys::TestMainLoop loop;
    std::shared_ptr<sys::ui::Window> window;
    SecretMenu menu = SecretMenu::noop();
    bool darkMode = false;
    std::vector<std::string> typed;
};

TEST_F(MenuScreenTests, AScriptedRunThroughTheMenu) {
    // Three fingers held for two seconds open the menu over the app.
    std::vector<std::shared_ptr<sys::ui::Touch>> touches;
    // The touches are kept because each one has to be lifted by its own handle after the hold.
    for (const double x : {100.0, 140.0, 180.0}) {
        touches.push_back(window->touchDown({x, 300}));
    }
    // Slightly more than the required two seconds, so the press is recognised before the fingers
    // lift.
    pump(2100ms);
    for (const auto& touch : touches) {
        window->touchUp(touch);
    }
    pump();
    ASSERT_NE(findViewWithText(window, "Universal"), nullptr) << viewTree(*window);
    EXPECT_NE(findViewWithText(window, "Hello"), nullptr);
    EXPECT_NE(findViewWithText(window, "🆔 IDs"), nullptr);

    const sys::testing::TemporaryFolder folder;
    saveScreenshot(*window, folder.path() / "secret-menu.png");
    EXPECT_GT(std::filesystem::file_size(folder.path() / "secret-menu.png"), 0u);

    // The sub-menu, searched.
    ASSERT_TRUE(tap(*findView(window, "🧰 Tools")));
    pump();
    ASSERT_NE(findView(window, "Dark mode"), nullptr) << viewTree(*window);
    // Capitals match "Dark mode" because the search ignores case; "About" has no such text in its
    // title and must disappear.
    ASSERT_TRUE(typeText(*find<sys::ui::TextField>(window, "search"), "DARK"));
    pump();
    EXPECT_EQ(findViewWithText(window, "About"), nullptr);
    ASSERT_NE(findView(window, "Dark mode"), nullptr);

    // The toggle runs its handler, whose alert asks for a text.
    ASSERT_TRUE(tap(*findView(window, "Dark mode")));
    pump();
    EXPECT_TRUE(darkMode);
    const auto alert = presentedAlert(*window);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "Switched");
    // The text has to be in the field before Save is chosen, as the action's handler reads the
    // fields at that moment.
    ASSERT_TRUE(typeText(*alert->textFields().at(0), "night"));
    ASSERT_TRUE(chooseAlertAction(*window, "Save"));
    pump();
    EXPECT_EQ(typed, std::vector<std::string>{"night"});
    EXPECT_EQ(presentedAlert(*window), nullptr);
    // The switch is looked up again rather than kept from before, so this reads the state drawn
    // after the handler's refresh.
    EXPECT_TRUE(find<sys::ui::Switch>(window, "Dark mode")->isOn()) << "redrawn after the refresh";
}

} // namespace
} // namespace secretmenu
