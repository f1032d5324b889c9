/*
 * Checks the bridge that turns an optional alert state into an alert presented on screen. The
 * fixture owns the state; `update` passes it to the bridge with a binding over it and pumps the
 * loop, and `show` does the same after setting a new alert. Choosing a button runs its handler and
 * clears the state through the binding. A test calls `update` again to repeat the pass with
 * whatever the state then holds.
 */
#include "libs/staff_menu/Implementation/UIKitAlert.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/TextField.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/testing/Alerts.hpp"
#include "system/ui/testing/TouchDriver.hpp"

#include <gtest/gtest.h>

namespace secretmenu {
namespace {

// A row's alert state with the bridge behind it, in a window of its own.
class UIKitAlertTests : public ::testing::Test {
protected:
    // The bridge's controller becomes the root of a visible window before any alert is shown, as a
    // controller outside a window has nowhere to present from.
    void SetUp() override {
        window = sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {320, 480}});
        window->setRootViewController(bridge.viewController());
        window->makeKeyAndVisible();
        sys::ui::testing::pump();
    }
    void TearDown() override { sys::ui::Application::shared().removeAllWindows(); }

    void show(SecretMenuAlert shown) {
        state = std::move(shown);
        update();
    }
    void update() {
        // The binding refers to the fixture's field and not to a local, because it is used after
        // this call has returned, when a button is chosen.
        bridge.update(state, AlertBinding::over(state));
        sys::ui::testing::pump();
    }

    sys::TestMainLoop loop;
    // Declared before the bridge and so destroyed after it, which keeps the binding's target alive
    // as long as the bridge.
    std::optional<SecretMenuAlert> state;
    UIKitAlert bridge;
    std::shared_ptr<sys::ui::Window> window;
};

// Covers the whole path of the text: fields are configured, shown, edited and then handed to the
// handler in their declared order.
TEST_F(UIKitAlertTests, TheTappedButtonReadsTheTypedTextAndClearsTheState) {
    std::vector<std::string> received;
    show(SecretMenuAlert{
        "New URL",
        "Type it",
        {SecretMenuAlert::Action{"Ok", SecretMenuAlert::Action::Style::default_,
                                 [&](const std::vector<SecretMenuAlert::TextField>& fields) {
                                     for (const auto& field : fields) {
                                         received.push_back(field.text);
                                     }
                                 }},
         SecretMenuAlert::Action::cancel},
        {SecretMenuAlert::Standard{},
         SecretMenuAlert::Custom{[](SecretMenuAlert::TextField& field) {
             field.text = "preset";
             field.placeholder = "Second";
         }}},
    });
    const auto alert = sys::ui::testing::presentedAlert(*window);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "New URL");
    EXPECT_EQ(alert->message(), "Type it");
    ASSERT_EQ(alert->textFields().size(), 2u);
    EXPECT_EQ(alert->textFields()[0]->text(), "");
    EXPECT_EQ(alert->textFields()[1]->text(), "preset") << "configured before it is shown";
    EXPECT_EQ(alert->textFields()[1]->placeholder(), "Second");
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions()[1]->style(), sys::ui::AlertActionStyle::cancel);

    // Typed after the alert is on screen, so the handler has to read the fields when the button is
    // chosen; values taken at presentation would miss this text.
    alert->textFields()[0]->setText("https://typed.example");
    ASSERT_TRUE(sys::ui::testing::chooseAlertAction(*window, "Ok"));
    sys::ui::testing::pump();
    EXPECT_EQ(received, (std::vector<std::string>{"https://typed.example", "preset"}));
    EXPECT_FALSE(state.has_value());
    // A further pass with the cleared state must not bring the alert back.
    update();
    EXPECT_EQ(sys::ui::testing::presentedAlert(*window), nullptr);
}

TEST_F(UIKitAlertTests, AnAlertWaitsWhileSomethingElseIsPresented) {
    const auto other = sys::ui::make<sys::ui::ViewController>();
    // A controller presents one other controller at a time, so this one takes the place that the
    // alert needs.
    bridge.viewController()->present(other, false);
    sys::ui::testing::pump();
    show(SecretMenuAlert{"Later", std::nullopt, {SecretMenuAlert::Action::ok}, {}});
    EXPECT_EQ(bridge.viewController()->presentedViewController(), other);

    bridge.viewController()->dismiss(false);
    sys::ui::testing::pump();
    // The state still holds the alert that could not be shown, so another pass after the dismissal
    // presents it without setting it again.
    update();
    const auto alert = sys::ui::testing::presentedAlert(*window);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "Later");
    EXPECT_EQ(alert->message(), std::nullopt);

    ASSERT_TRUE(sys::ui::testing::chooseAlertAction(*window, "OK"));
    sys::ui::testing::pump();
    EXPECT_FALSE(state.has_value());
    EXPECT_EQ(sys::ui::testing::presentedAlert(*window), nullptr);
}

} // namespace
} // namespace secretmenu
