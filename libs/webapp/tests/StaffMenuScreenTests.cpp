/*
 * Shows the secret menu in a window, taps its way to the web app host's submenu and turns on the
 * switch that forces the hardcoded version. Views are found by the text they show, and waiting
 * alternates between the test loop, which runs tasks, and the UI pump, which brings their results
 * to the screen. The settings are filled before the menu is built, and the same settings object is
 * later asked what the switch stored.
 */
#include "libs/staff_menu/Implementation/ForceViewUpdater.hpp"
#include "libs/staff_menu/Implementation/Screens/SecretMenuView.hpp"
#include "libs/staff_menu/Implementation/SecretMenuActivationObserver.hpp"
#include "libs/webapp/Implementation/Staff/WebAppHostMenu.hpp"
#include "system/testing/TemporaryFolder.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/Switch.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"
#include "system/ui/testing/Alerts.hpp"
#include "system/ui/testing/Screenshot.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <gtest/gtest.h>

namespace wirelet {
namespace {

using namespace sys::ui::testing;

// The host's menu in the staff part of the secret menu's screens, opened as staff would.
class WireletStaffMenuScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Text measuring is process-wide state that TearDown resets to null, so the engine is
        // installed again for each test, before views are made.
        sys::ui::PangoTextEngine::install();
        sys::ui::Application::shared().removeAllWindows();
        // These three values come back as the submenu's text lines, for example "Current trigger:
        // appOpen".
        settings.setStoredValue(sys::PropertyListValue("appOpen"), StaffKey::currentTrigger);
        settings.setStoredValue(sys::PropertyListValue(true), StaffKey::isShowingHardcodedWebApp);
        settings.setStoredValue(sys::PropertyListValue("hardcoded"),
                                StaffKey::currentWebAppVersion);
        const secretmenu::SecretMenuView menu{
            [] {},   std::nullopt,
            {},      webAppHostMenu(settings),
            "Staff", std::make_shared<secretmenu::ForceViewUpdater>(),
            [] {}};
        window = sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {390, 844}});
        window->setRootViewController(sys::ui::make<secretmenu::SecretMenuHostingController>(
            secretmenu::AnyView(menu), [] {}));
        window->makeKeyAndVisible();
        pump();
    }
    void TearDown() override {
        sys::ui::Application::shared().removeAllWindows();
        sys::ui::TextMeasurer::setCurrent(nullptr);
    }

    // Pumps the UI before each search, since a view appears only after both the loop and the UI
    // have moved on. The result is true whenever this returns; it does not report a missing text
    // as false.
    bool waitFor(std::string_view text) {
        loop.runUntil([&] {
            pump();
            return findViewWithText(window, text) != nullptr;
        });
        return true;
    }
    // Starts at the view with the text and climbs through its superviews to the nearest enclosing
    // button. Null means that the text is not shown or that no button surrounds it.
    std::shared_ptr<sys::ui::Button> buttonShowing(std::string_view text) const {
        for (auto view = findViewWithText(window, text); view; view = view->superview()) {
            if (auto button = std::dynamic_pointer_cast<sys::ui::Button>(view)) {
                return button;
            }
        }
        return nullptr;
    }
    // Finds the switch beside a label: only the direct children of the label's parent are
    // searched, so a switch nested deeper gives null.
    std::shared_ptr<sys::ui::Switch> switchOf(std::string_view label) const {
        const auto text = findViewWithText(window, label);
        if (!text || !text->superview()) {
            return nullptr;
        }
        for (const auto& view : text->superview()->subviews()) {
            if (auto control = std::dynamic_pointer_cast<sys::ui::Switch>(view)) {
                return control;
            }
        }
        return nullptr;
    }
    void openHostMenu() {
        const std::string title = "\U0001F9D1\U0001F3FB\U0001F4BB\U0001F9EA Wirelet - For "
                                  "Developers and QA";
        waitFor(title);
        ASSERT_TRUE(tap(*buttonShowing(title)));
        // Waiting for a line of the submenu ensures that its rows are on screen, because the test
        // then looks them up without waiting.
        waitFor("Current WebApp version: hardcoded");
    }

    sys::TestMainLoop loop;
    // Must stay ahead of settings, which is built from it; members are initialized in the order of
    // their declaration.
    sys::UserDefaults defaults = sys::UserDefaults::inMemory();
    WireletStaffSettings settings{defaults};
    std::shared_ptr<sys::ui::Window> window;
};

TEST_F(WireletStaffMenuScreenTest, SwitchingTheBuiltInCopyOnStoresItAndAsksForARestart) {
    openHostMenu();
    for (const char* line : {"Current trigger: appOpen", "Is it an hardcoded WebApp: true",
                             "Present the WebApp", "Is the WebApp testing mode visibile"}) {
        EXPECT_NE(findViewWithText(window, line), nullptr) << line;
    }
    const auto toggle = switchOf("Force the hardcoded version of WebApp");
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isOn());
    ASSERT_TRUE(tap(*toggle));
    // The alert is shown some time after the tap, so both the loop and the UI are driven until it
    // is there.
    loop.runUntil([&] {
        pump();
        return presentedAlert(*window) != nullptr;
    });
    // The flag is already stored while the alert is still open, before an answer is chosen.
    EXPECT_TRUE(settings.storedFlag(StaffKey::shouldForceHardcodedWebApp));
    EXPECT_NE(findViewWithText(window, "Close and reopen the app to apply the changes"), nullptr);
    EXPECT_NE(findViewWithText(window, "Crash NOW"), nullptr);

    const sys::testing::TemporaryFolder folder;
    saveScreenshot(*window, folder.path() / "wirelet-staff-menu.png", 1);
    // Checks that an image was written, not what it looks like; the file sits in a temporary
    // folder.
    EXPECT_GT(std::filesystem::file_size(folder.path() / "wirelet-staff-menu.png"), 0u);

    ASSERT_TRUE(chooseAlertAction(*window, "Cancel"));
    pump();
    // Cancel declines the restart and does not undo the switch.
    EXPECT_TRUE(settings.storedFlag(StaffKey::shouldForceHardcodedWebApp));
}

} // namespace
} // namespace wirelet
