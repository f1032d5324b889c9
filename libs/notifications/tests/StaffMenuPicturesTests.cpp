// The staff menu's screens of a staff device, opened with three fingers and driven by taps: the
// "Local Notifications" list this library adds, and the menu's own "Network Inspector" and
// "State Explorer". Saves their pictures when VELMORA_SCREENSHOT_DIR names a folder.
#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/notifications/Implementation/NotificationSecretMenuItems.hpp"
#include "libs/staff_menu/Interface/SecretMenu.hpp"
#include "libs/staff_menu/Interface/SecretMenuExplorable.hpp"
#include "libs/storage/QBundle/QBundle.hpp"
#include "libs/storage/TorvPortello/PortelloWitness.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/ViewController.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"
#include "system/ui/testing/PictureCheck.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace torvusernotifications {
namespace {

using namespace std::chrono_literals;
using namespace sys::ui;
namespace uitest = sys::ui::testing;
using secretmenu::AccessLevel;
using secretmenu::SecretMenu;

// Pieces of state libraries hand to the state explorer.
struct DeliveryState {
    std::string permission = "authorized";
    int pending = 2;
};
// One overload for each state type turns its fields into the name and value pairs that the
// explorer shows.
std::vector<secretmenu::ExploredField> exploredFields(const DeliveryState& state) {
    return {{"permission", state.permission}, {"pending", state.pending}};
}
struct ScheduleState {
    std::string next = "Mon 09:00";
    int repeats = 7;
};
std::vector<secretmenu::ExploredField> exploredFields(const ScheduleState& state) {
    return {{"next", state.next}, {"repeats", state.repeats}};
}

// Builds a live menu over a plain window for each test. SetUp registers both the notification
// items and two sample states, a test opens one row through real touches, searches the resulting
// screen for its texts and saves a picture, and TearDown clears the shared application again.
class StaffMenuPictures : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before anything is laid out, since labels need a text engine to be measured
        // and drawn.
        PangoTextEngine::install();
        // The application object is shared between tests, so windows left by an earlier one would
        // otherwise still be there.
        Application::shared().removeAllWindows();
        // Insets of 47 above and 34 below leave 763 of the window's 844 points for content.
        window->setWindowSafeAreaInsets(EdgeInsets{47, 0, 34, 0});
        // The screen the menu's sheet is opened over shows above the sheet.
        auto behind = make<ViewController>();
        behind->view()->setBackgroundColor(Color::sRGB(0.95, 0.95, 0.97, 1));
        window->setRootViewController(behind);
        window->makeKeyAndVisible();
        torvportello::PortelloWitness portello;
        // The menu gets a portello with no IDs at all, so it has nothing of that kind to list.
        portello._allIDs = [] { return std::map<std::string, torvportello::Portello::Id>{}; };
        // Replaces the noop menu from the member's initialiser. This has to happen before the
        // registrations below, which would otherwise go to the noop menu and never show.
        menu = SecretMenu::live(
            [] { return AccessLevel::vorbin; }, SecretMenu::ActivationStrategy::default_,
            Application::shared(), "Ardeno", portello,
            qbundle::QBundle(sys::Bundle(sys::Bundle::InfoDictionary{}, {}), false),
            lurkwell::Lurkwell::noop());
        registerSecretMenuItems(
            TorvUserNotifications::noop(),
            CenterOperations::live(sys::notifications::NotificationCenter::current()), menu);
        // The state closures make a new value whenever they are called, so the explorer shows the
        // defaults of the structs above.
        menu.registerStandardItems([] {
            return std::vector<SecretMenu::StandardItem>{
                {SecretMenu::StandardItem::State{"Delivery", [] { return DeliveryState{}; }}},
                {SecretMenu::StandardItem::State{"Schedule", [] { return ScheduleState{}; }}}};
        });
        uitest::pump();
    }
    void TearDown() override {
        // Dismisses the menu's sheet without animation while its window still exists, then pumps
        // so that the dismissal is finished before the windows are removed.
        if (auto root = window->rootViewController(); root && root->presentedViewController()) {
            root->dismiss(false);
        }
        uitest::pump();
        Application::shared().removeAllWindows();
    }

    // Three fingers held on the app's window until the menu shows, then a tap on the row
    // labelled `row`; true when that row's screen came.
    bool openFromTheMenu(const std::string& row) {
        // The touches are kept because touchUp has to end the same three that touchDown began.
        std::vector<std::shared_ptr<Touch>> touches;
        for (const double x : {120.0, 195.0, 270.0}) {
            touches.push_back(window->touchDown({x, 420}));
        }
        // Keeps all three fingers down for 2.1 seconds of loop time; the menu has to appear within
        // this hold, or the row search below finds nothing.
        uitest::pump(2100ms);
        for (const auto& touch : touches) {
            window->touchUp(touch);
        }
        uitest::pump();
        auto link = uitest::findViewWithText(window, row);
        // The text found may belong to a label inside the row, so climb to the enclosing button,
        // which is what takes the tap. A missing text or a label outside any button ends with a
        // null link, and the method returns false.
        while (link && !std::dynamic_pointer_cast<Button>(link)) {
            link = link->superview();
        }
        if (!link || !uitest::tap(*link)) {
            return false;
        }
        uitest::pump();
        // Lays out the new screen now, so that the texts and the picture are taken from final
        // positions.
        window->layoutIfNeeded();
        return true;
    }
    // takePicture returns the faults it finds in the window; any fault fails the test and is
    // printed with the picture's name.
    void save(const char* name) {
        const auto faults = sys::ui::testing::takePicture(*window, name);
        EXPECT_TRUE(faults.empty()) << name << ": " << ::testing::PrintToString(faults);
    }

    sys::TestMainLoop loop;
    std::shared_ptr<Window> window = make<Window>(Rect{{0, 0}, {390, 844}});
    SecretMenu menu = SecretMenu::noop();
};

TEST_F(StaffMenuPictures, LocalNotificationsListsItsFourActions) {
    // Stops the test if the row cannot be opened, as the later checks would only repeat that
    // failure; the printed view tree shows what was on screen instead.
    ASSERT_TRUE(openFromTheMenu("📣 Local Notifications")) << uitest::viewTree(*window);
    for (const char* action :
         {"Request authorization", "Show authorization settings", "Show scheduled notifications",
          "Clean all scheduled notifications"}) {
        EXPECT_TRUE(uitest::findViewWithText(window, action)) << action;
    }
    save("staff-local-notifications.png");
}

TEST_F(StaffMenuPictures, NetworkInspectorOffersItsSwitchAndTheInspector) {
    ASSERT_TRUE(openFromTheMenu("🕵️ Network Inspector")) << uitest::viewTree(*window);
    EXPECT_TRUE(uitest::findViewWithText(window, "Inspector Status"));
    EXPECT_TRUE(uitest::findViewWithText(window, "Open Inspector"));
    save("staff-network-inspector.png");
}

TEST_F(StaffMenuPictures, StateExplorerListsTheStateLibrariesHandIn) {
    ASSERT_TRUE(openFromTheMenu("🔎 State Explorer")) << uitest::viewTree(*window);
    // The two titles come from the State items registered in SetUp, so finding both shows that the
    // explorer lists each one handed in.
    EXPECT_TRUE(uitest::findViewWithText(window, "Delivery")) << uitest::viewTree(*window);
    EXPECT_TRUE(uitest::findViewWithText(window, "Schedule"));
    save("staff-state-explorer.png");
}

} // namespace
} // namespace torvusernotifications
