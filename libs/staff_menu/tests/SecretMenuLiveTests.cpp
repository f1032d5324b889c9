/*
 * Drives the live menu client inside a test window and looks at what it presents. The fixture
 * builds the client from recording and no-op dependencies, and the tests call it directly, pumping
 * the run loop after each step because presentation, dismissal and alerts take effect on later
 * turns. What is shown is read back from the hosting controller, and the analytics events land in
 * a list. The access level is a fixture field that a test may change while the client is in use.
 */
#include "libs/staff_menu/Implementation/Screens/SecretMenuView.hpp"
#include "libs/staff_menu/Implementation/SecretMenuLive.hpp"
#include "libs/staff_menu/tests/AppWindowTest.hpp"
#include "libs/staff_menu/tests/MenuTestSupport.hpp"
#include "system/ui/testing/Alerts.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <gtest/gtest.h>

namespace secretmenu {
namespace {

using sys::ui::testing::pump;
using torvportello::Portello::Id;

// A finished action result: an alert without message or text fields, closed by its one OK button.
sys::Task<std::optional<SecretMenuAlert>> answered() {
    co_return SecretMenuAlert{"Answer", std::nullopt, {SecretMenuAlert::Action::ok}, {}};
}

class SecretMenuLiveTests : public testing::AppWindowTest {
protected:
    void SetUp() override {
        AppWindowTest::SetUp();

        torvportello::PortelloWitness portello;
        portello._allIDs = [] {
            return std::map<std::string, Id>{
                {"IDFA", Id{Id::CreationType::notApplicable, "IDFA", "idfa-1", "IDFA"}}};
        };
        lurkwell::Lurkwell recording = lurkwell::Lurkwell::noop();
        recording.track = [this](const lurkwell::DebugEvent& event, const std::string&,
                                 const std::string&, std::uint64_t) { events.push_back(event); };
        sys::Bundle::InfoDictionary info{{"CFBundleShortVersionString", "3.0"}};
        // The level is passed as a function, so the client sees a change made after this call. The
        // version "3.0" and the name "Velmora" together give the title "3.0 - Velmora".
        menu = liveSecretMenu([this] { return level; }, SecretMenu::ActivationStrategy::default_,
                              sys::ui::Application::shared(), "Velmora", portello,
                              qbundle::QBundle(sys::Bundle(info, std::nullopt), false), recording,
                              NetworkInspectorWitness::noop());
    }

    // Null when nothing is presented, when another kind of controller is, or when the root view
    // has another type. The pointer leads into the hosting controller, so fetch it again after a
    // dismissal.
    const SecretMenuView* shownView() const {
        const auto hosting = std::dynamic_pointer_cast<SecretMenuHostingController>(
            window->rootViewController()->presentedViewController());
        return hosting ? std::any_cast<SecretMenuView>(&hosting->rootView()) : nullptr;
    }

    AccessLevel level = AccessLevel::regular;
    std::vector<lurkwell::DebugEvent> events;
    SecretMenu menu = SecretMenu::noop();
};

TEST_F(SecretMenuLiveTests, PresentWorksFromTheNextTurnOnceAndSendsTheOpenedEvent) {
    // This call comes before the set-up turn and is dropped, not queued: the pump that follows
    // shows no menu.
    menu.present();
    pump();
    EXPECT_EQ(shownView(), nullptr) << "the presentation is set up one turn later";

    // Two calls in the same turn must give one presentation, which the single event below
    // confirms.
    menu.present();
    menu.present();
    pump();
    const SecretMenuView* view = shownView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->title, "3.0 - Velmora");
    EXPECT_EQ(testing::titles(view->universalItems), std::vector<std::string>{"IDs"});
    EXPECT_TRUE(view->vorbinItems.empty());
    EXPECT_FALSE(view->pinItem.has_value());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].categories, (std::vector<std::string>{"secret_menu", "opened"}));

    menu.dismiss();
    pump();
    EXPECT_EQ(shownView(), nullptr);
    menu.dismiss(); // nothing shown: nothing happens
    pump();
}

TEST_F(SecretMenuLiveTests, AnAlertClosingOverTheMenuSendsNoFurtherOpenedEvent) {
    menu.registerItems(AccessLevel::regular, [] {
        return std::vector<SecretMenuItem>{
            SecretMenuItem::Action{testing::content("Ask"), true, [] { return answered(); }}};
    });
    pump();
    menu.present();
    pump();
    // The opening itself has sent one event; the count must still be one after the alert has come
    // and gone.
    ASSERT_EQ(events.size(), 1u);
    ASSERT_TRUE(sys::ui::testing::tap(*sys::ui::testing::findViewWithText(window, "Ask")));
    pump();
    ASSERT_NE(sys::ui::testing::presentedAlert(*window), nullptr);
    ASSERT_TRUE(sys::ui::testing::chooseAlertAction(*window, "OK"));
    pump();
    EXPECT_EQ(sys::ui::testing::presentedAlert(*window), nullptr);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(SecretMenuLiveTests, StaffSeeThePinAndTheirGroupAndThePinDrivesTheButton) {
    // Lets the set-up turn pass while the level is still regular, so the staff items below prove
    // that the level is read anew.
    pump();
    level = AccessLevel::vorbin;
    menu.registerItems(AccessLevel::vorbin, [] {
        return std::vector<SecretMenuItem>{SecretMenuItem::text("Backend", std::nullopt)};
    });
    const auto view = std::any_cast<SecretMenuView>(menu.menuView());
    // The registered item stands among the built-in ones, and the expected titles are in
    // alphabetical order.
    EXPECT_EQ(testing::titles(view.vorbinItems),
              (std::vector<std::string>{"Backend", "Lurkwell", "Network Inspector", "QBundle",
                                        "State Explorer"}));
    ASSERT_TRUE(view.pinItem.has_value());
    // A reference into the view's payload, so view has to outlive it.
    const auto& pin = std::get<SecretMenuItem::Toggle>(*view.pinItem->payload);
    // The handler returns a task, which has to run on the loop before the pinned state can be
    // checked.
    testing::run(loop, pin.onSelect(true));
    EXPECT_TRUE(presentationManagerSlot()->isFabPinned());
    EXPECT_TRUE(presentationManagerSlot()->fabManager().window()->isWindowVisible());
    EXPECT_TRUE(pin.isToggled());
}

} // namespace
} // namespace secretmenu
