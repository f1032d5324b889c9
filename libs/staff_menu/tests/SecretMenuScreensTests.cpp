/*
 * Plays a user going through the menu's screens in a test window: holding three fingers to open
 * it, tapping links, typing, and answering alerts. The fixture registers one set of items whose
 * handlers write to its fields, so a test can compare what is on screen with what the handlers
 * saw. Slow actions and loads wait on promises that the test resolves, which lets it look at the
 * screen halfway through. The helpers find views by the text they show, and a pump has to follow
 * each touch or resolved promise before the result is visible. Closing the fixture releases the
 * promises first, then the window's own part.
 */
#include "libs/staff_menu/Implementation/SecretMenuLive.hpp"
#include "libs/staff_menu/Implementation/StandardItems/LurkwellItems.hpp"
#include "libs/staff_menu/tests/AppWindowTest.hpp"
#include "libs/staff_menu/tests/MenuTestSupport.hpp"
#include "system/runtime/Promise.hpp"
#include "system/ui/ActivityIndicatorView.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/NavigationBar.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/Switch.hpp"
#include "system/ui/TextField.hpp"
#include "system/ui/testing/Alerts.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/Typing.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <deque>
#include <gtest/gtest.h>

namespace secretmenu {
namespace {

using namespace std::chrono_literals;
using namespace sys::ui::testing;

// Both references outlive the call: they must name fixture fields, since the Save handler still
// writes to typed after this task has ended.
sys::Task<std::optional<SecretMenuAlert>> switched(bool& darkMode, bool on,
                                                   std::vector<std::string>& typed) {
    darkMode = on;
    co_return SecretMenuAlert{
        "Switched",
        "Name the change",
        {SecretMenuAlert::Action{"Save", SecretMenuAlert::Action::Style::default_,
                                 [&typed](const std::vector<SecretMenuAlert::TextField>& fields) {
                                     // The alert has one text field, so its text is at index 0.
                                     typed.push_back(fields.at(0).text);
                                 }},
         SecretMenuAlert::Action::cancel},
        {SecretMenuAlert::Standard{}},
    };
}

// Takes the id by value, so the task owns its copy even if the handler's argument is gone when the
// body runs.
sys::Task<std::optional<SecretMenuAlert>> nowOn(std::string id) {
    co_return SecretMenuAlert{"Now on " + id, std::nullopt, {SecretMenuAlert::Action::ok}, {}};
}

sys::Task<std::optional<SecretMenuAlert>> nothing() {
    co_return std::nullopt;
}

// The gate is a copy that shares its state with the caller's promise: resolving the one in the
// fixture lets this task go on.
sys::Task<std::vector<SecretMenuItem>> itemsAfter(sys::Promise<> gate,
                                                  std::vector<SecretMenuItem> items) {
    co_await gate;
    co_return items;
}

// Ends without an alert, so the menu has nothing to present after the action.
sys::Task<std::optional<SecretMenuAlert>> waitFor(sys::Promise<> gate) {
    co_await gate;
    co_return std::nullopt;
}

// The live menu over an app window, with a sub-menu holding a toggle, a radio group, a slow
// action and the diagnostics menu with the custom-event form.
class SecretMenuScreensTests : public testing::AppWindowTest {
protected:
    void SetUp() override {
        AppWindowTest::SetUp();
        torvportello::PortelloWitness portello;
        portello._allIDs = [] { return std::map<std::string, torvportello::Portello::Id>{}; };
        menu = liveSecretMenu(
            [] { return AccessLevel::regular; }, SecretMenu::ActivationStrategy::default_,
            sys::ui::Application::shared(), "Velmora", portello,
            qbundle::QBundle(sys::Bundle(sys::Bundle::InfoDictionary{}, {}), false),
            lurkwell::Lurkwell::noop(), NetworkInspectorWitness::noop());
        // The menu itself gets a no-op client and only the diagnostics item gets this recording
        // one. So events holds what the custom-event form sends, without the event for opening the
        // menu.
        lurkwell::Lurkwell diagnostics = lurkwell::Lurkwell::noop();
        diagnostics.track = [this](const lurkwell::DebugEvent& event, const std::string&,
                                   const std::string&, std::uint64_t) { events.push_back(event); };
        menu.registerItems(AccessLevel::regular, [this, diagnostics] {
            return std::vector<SecretMenuItem>{
                SecretMenuItem::Menu{
                    testing::content("Tools", "🧰"),
                    [this] {
                        return testing::ready({
                            SecretMenuItem::Toggle{
                                testing::content("Dark mode"), true, [this] { return darkMode; },
                                [this](bool on) { return switched(darkMode, on, typed); }},
                            SecretMenuItem::text("About", "Staff tools"),
                        });
                    }},
                SecretMenuItem::RadioGroup{
                    testing::content("Server"),
                    {testing::content("Production", std::nullopt, "production"),
                     testing::content("Staging", std::nullopt, "staging")},
                    [this] { return server; },
                    [this](const std::string& id) {
                        // Logged before the selection changes and without dropping repeats, so
                        // picking the same option twice leaves two entries.
                        picked.push_back(id);
                        server = id;
                        return nowOn(id);
                    }},
                SecretMenuItem::Action{testing::content("Slow job"), true,
                                       [this] {
                                           // Counted before the wait, so this is the number of
                                           // runs started, not finished. Each run waits on the
                                           // gate that was in slowGate when it began; a promise
                                           // assigned later affects later runs.
                                           ++slowRuns;
                                           return waitFor(slowGate);
                                       }},
                LurkwellItems{diagnostics.pullback(std::vector<std::string>{"secret_menu"})}
                    .menuItem(),
                SecretMenuItem::text("Hello", std::nullopt),
                testing::menu("Nothing yet", {}),
                SecretMenuItem::Menu{testing::content("Slow menu"),
                                     [this] {
                                         // Each load gets a gate of its own, so the size of
                                         // menuGates is the number of loads begun and a test can
                                         // end them one at a time.
                                         menuGates.emplace_back();
                                         return itemsAfter(
                                             menuGates.back(),
                                             {SecretMenuItem::Action{testing::content("Ping"), true,
                                                                     [] { return nothing(); }},
                                              SecretMenuItem::text("Inside", std::nullopt)});
                                     }},
            };
        });
        // The live client finishes its set-up on a later turn; without this the gesture could come
        // too early.
        pump();
    }
    void TearDown() override {
        // Actions and loads still waiting on a gate end, so no task is left suspended.
        slowGate.resolve();
        // Gates that a test has already resolved are resolved again here, which must stay
        // harmless.
        for (sys::Promise<>& gate : menuGates) {
            gate.resolve();
        }
        // The released tasks write to this fixture and its window, so they have to finish before
        // the base class tears its part down.
        pump();
        AppWindowTest::TearDown();
    }

    // Three fingers held for two seconds.
    void openMenu() {
        // The touches are kept because the same objects must be lifted again; all three go down
        // before time moves on, which makes them one gesture.
        std::vector<std::shared_ptr<sys::ui::Touch>> touches;
        for (const double x : {100.0, 140.0, 180.0}) {
            touches.push_back(window->touchDown({x, 300}));
        }
        // Leaves 100 ms to spare over the two seconds of the hold.
        pump(2100ms);
        for (const auto& touch : touches) {
            window->touchUp(touch);
        }
        pump();
    }
    // Null when no view shows the text, which the tests also use to check that something is
    // absent.
    std::shared_ptr<sys::ui::View> shown(std::string_view text) const {
        return findViewWithText(window, text);
    }
    // The button that shows `text`: the button itself, or the one whose label holds it.
    std::shared_ptr<sys::ui::Button> buttonShowing(std::string_view text) const {
        // Climbs from the view with the text towards the window and stops at the nearest button,
        // so a label nested several levels deep still leads to its own button.
        for (auto view = shown(text); view; view = view->superview()) {
            if (auto button = std::dynamic_pointer_cast<sys::ui::Button>(view)) {
                return button;
            }
        }
        return nullptr;
    }
    // Opens the screen of the navigation link labelled `title`.
    bool openLink(const std::string& title) {
        const auto link = buttonShowing(title);
        if (!link || !tap(*link)) {
            return false;
        }
        pump();
        return true;
    }
    // The navigation controller of the shown menu.
    std::shared_ptr<sys::ui::NavigationController> navigation() const {
        const auto presented = window->rootViewController()->presentedViewController();
        return presented ? std::dynamic_pointer_cast<sys::ui::NavigationController>(
                               presented->children().at(0))
                         : nullptr;
    }
    // Needs an open menu, as the result of navigation is used unchecked.
    std::string topTitle() const {
        return navigation()->topViewController()->navigationItem()->title();
    }
    // The switch of the toggle row labelled `label`.
    std::shared_ptr<sys::ui::Switch> switchOf(std::string_view label) const {
        const auto text = shown(label);
        if (!text || !text->superview()) {
            return nullptr;
        }
        // Looks only among the direct siblings of the label, which keeps it from returning the
        // switch of another row.
        for (const auto& view : text->superview()->subviews()) {
            if (auto control = std::dynamic_pointer_cast<sys::ui::Switch>(view)) {
                return control;
            }
        }
        return nullptr;
    }
    // The first text field on screen, whatever it shows.
    static std::shared_ptr<sys::ui::TextField> firstTextField(const sys::ui::View& view) {
        for (const auto& child : view.subviews()) {
            if (auto field = std::dynamic_pointer_cast<sys::ui::TextField>(child)) {
                return field;
            }
            if (auto field = firstTextField(*child)) {
                return field;
            }
        }
        return nullptr;
    }
    // The view of the first animating spinner in `view`, or none.
    static std::shared_ptr<sys::ui::View> spinner(const sys::ui::View& view) {
        for (const auto& child : view.subviews()) {
            const auto* indicator =
                dynamic_cast<const sys::ui::ActivityIndicatorView*>(child.get());
            if (indicator && indicator->isAnimating()) {
                return child;
            }
            if (auto inside = spinner(*child)) {
                return inside;
            }
        }
        return nullptr;
    }
    // The same search as in spinner, answered with yes or no; the view itself is not tested.
    static bool spins(const sys::ui::View& view) {
        for (const auto& child : view.subviews()) {
            const auto* indicator =
                dynamic_cast<const sys::ui::ActivityIndicatorView*>(child.get());
            if ((indicator && indicator->isAnimating()) || spins(*child)) {
                return true;
            }
        }
        return false;
    }

    // A stand-by value until SetUp assigns the live client.
    SecretMenu menu = SecretMenu::noop();
    bool darkMode = false;
    std::vector<std::string> typed;
    std::string server = "production";
    std::vector<std::string> picked;
    // Resolved once, it stays so; a test that wants another run to wait assigns a new promise.
    sys::Promise<> slowGate;
    int slowRuns = 0;
    std::vector<lurkwell::DebugEvent> events;
    // Adding a gate to a deque leaves the earlier ones where they are, so references to them stay
    // good.
    std::deque<sys::Promise<>> menuGates;
};

TEST_F(SecretMenuScreensTests, OpenSearchAndFlipAToggleThatAsksForAText) {
    openMenu();
    ASSERT_NE(shown("Universal"), nullptr) << viewTree(*window);
    EXPECT_NE(shown("Hello"), nullptr);

    // The sub-menu, searched.
    ASSERT_TRUE(openLink("🧰 Tools")) << viewTree(*window);
    ASSERT_NE(shown("Dark mode"), nullptr) << viewTree(*window);
    ASSERT_NE(shown("About"), nullptr);
    // The field is still empty, so it is found by its placeholder.
    const auto search = std::dynamic_pointer_cast<sys::ui::TextField>(shown("Search by title"));
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->autocapitalizationType(), sys::ui::TextAutocapitalizationType::none);
    EXPECT_EQ(search->autocorrectionType(), sys::ui::TextAutocorrectionType::no);
    {
        // The field's grey box stands the standard 8 below the bar, 16 in from the sides.
        auto box = search->superview();
        while (box && !box->backgroundColor()) {
            box = box->superview();
        }
        ASSERT_NE(box, nullptr);
        // The bar of the navigation view that holds the screen.
        std::shared_ptr<sys::ui::View> bar;
        // Goes outwards one level at a time and stops at the first level that has a bar, so the
        // innermost navigation view wins.
        for (auto above = box->superview(); above && !bar; above = above->superview()) {
            for (const auto& sibling : above->subviews()) {
                if (std::dynamic_pointer_cast<sys::ui::NavigationBar>(sibling)) {
                    bar = sibling;
                }
            }
        }
        ASSERT_NE(bar, nullptr);
        // The two views have different parents, so both frames are brought into window coordinates
        // before they are compared.
        const auto barFrame = bar->convert(bar->bounds(), window.get());
        const auto boxFrame = box->convert(box->bounds(), window.get());
        EXPECT_DOUBLE_EQ(boxFrame.minY() - barFrame.maxY(), 8);
        EXPECT_DOUBLE_EQ(boxFrame.minX(), 16);
    }
    // Capitals on purpose: "DARK" must match "Dark mode" whatever the case, while "About" drops
    // out of the list.
    ASSERT_TRUE(typeText(*search, "DARK"));
    pump();
    EXPECT_EQ(shown("About"), nullptr);
    ASSERT_NE(shown("Dark mode"), nullptr);

    // The toggle runs its handler, whose alert asks for a text.
    ASSERT_TRUE(tap(*switchOf("Dark mode")));
    pump();
    EXPECT_TRUE(darkMode);
    const auto alert = presentedAlert(*window);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "Switched");
    // The text has to be in the field before Save is chosen, as the handler receives the fields'
    // contents at that point.
    ASSERT_TRUE(typeText(*alert->textFields().at(0), "night"));
    ASSERT_TRUE(chooseAlertAction(*window, "Save"));
    pump();
    EXPECT_EQ(typed, std::vector<std::string>{"night"});
    EXPECT_EQ(presentedAlert(*window), nullptr);
    // Looked up again, because the refresh may have replaced the row. The switch reads darkMode
    // through the item, which the handler has set to true.
    EXPECT_TRUE(switchOf("Dark mode")->isOn()) << "redrawn after the refresh";
}

TEST_F(SecretMenuScreensTests, ARadioOptionIsPickedOnItsOwnScreen) {
    openMenu();
    EXPECT_EQ(shown("Production"), nullptr) << "the row does not show the selection";
    ASSERT_TRUE(openLink("Server")) << viewTree(*window);
    EXPECT_EQ(topTitle(), "Server");
    // The checkmark symbol sits in the button of the selected option.
    const auto checked = [this] {
        auto mark = findView(window, "checkmark");
        while (mark && !std::dynamic_pointer_cast<sys::ui::Button>(mark)) {
            mark = mark->superview();
        }
        return mark;
    };
    ASSERT_NE(checked(), nullptr) << viewTree(*window);
    EXPECT_EQ(checked(), buttonShowing("Production"));

    // The handler sets the selection to "staging" and returns an alert; the checkmark is checked
    // once that alert is closed.
    ASSERT_TRUE(tap(*buttonShowing("Staging")));
    pump();
    EXPECT_EQ(picked, std::vector<std::string>{"staging"});
    const auto alert = presentedAlert(*window);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "Now on staging");
    ASSERT_TRUE(chooseAlertAction(*window, "OK"));
    pump();
    EXPECT_EQ(presentedAlert(*window), nullptr);
    ASSERT_NE(shown("Staging"), nullptr) << "the options screen stays open";
    EXPECT_EQ(checked(), buttonShowing("Staging")) << "the checkmark moved";

    // A tap on the selected option is not filtered out: the handler runs and the log grows to two
    // entries.
    ASSERT_TRUE(tap(*buttonShowing("Staging")));
    pump();
    EXPECT_EQ(picked, (std::vector<std::string>{"staging", "staging"}))
        << "the selected option runs the handler again";
}

TEST_F(SecretMenuScreensTests, AButtonSpinsAndTakesNoTapWhileItsActionRuns) {
    openMenu();
    // A lookup instead of a stored view, since a redraw may put another view in its place.
    const auto button = [this] { return shown("Slow job"); };
    ASSERT_NE(button(), nullptr) << viewTree(*window);
    EXPECT_FALSE(spins(*button()));

    ASSERT_TRUE(tap(*button()));
    pump();
    EXPECT_TRUE(spins(*button()));
    // The refused tap must not start a second run either, so the count below stays at one.
    EXPECT_FALSE(tap(*button())) << "disabled while its action runs";
    EXPECT_EQ(slowRuns, 1);

    slowGate.resolve();
    pump();
    EXPECT_FALSE(spins(*button()));
    EXPECT_EQ(presentedAlert(*window), nullptr) << "no alert returned, none shown";
    // The old gate is already resolved and would let the next run end at once. This one keeps it
    // waiting until TearDown.
    slowGate = sys::Promise<>();
    ASSERT_TRUE(tap(*button()));
    pump();
    EXPECT_EQ(slowRuns, 2);
}

TEST_F(SecretMenuScreensTests, AMenuOpensAfterItsFirstLoadAndReloadsOnRefreshOnlyWhileOpen) {
    openMenu();
    const auto row = [this] { return buttonShowing("Slow menu"); };
    ASSERT_NE(row(), nullptr) << viewTree(*window);
    // One load has begun although the menu has not been opened.
    ASSERT_EQ(menuGates.size(), 1u) << "loaded when its row is drawn";
    // The spinner stands beside the button, not inside it, so the search starts at their common
    // parent.
    EXPECT_TRUE(spins(*row()->superview()));
    EXPECT_FALSE(tap(*row())) << "not before its first load ends";

    menuGates[0].resolve();
    pump();
    EXPECT_FALSE(spins(*row()->superview()));
    EXPECT_EQ(shown("Ping"), nullptr) << "the menu's items are on its own screen";

    // An action elsewhere refreshes the menu, whose screen is closed: no reload.
    ASSERT_TRUE(tap(*shown("Slow job")));
    slowGate.resolve();
    pump();
    EXPECT_EQ(menuGates.size(), 1u);

    // On its open screen an action reloads it once.
    ASSERT_TRUE(openLink("Slow menu"));
    // Ping returns no alert, yet its end still refreshes the open screen, and that begins the
    // second load.
    ASSERT_TRUE(tap(*shown("Ping")));
    pump();
    ASSERT_EQ(menuGates.size(), 2u);
    menuGates[1].resolve();
    pump();
    EXPECT_NE(shown("Inside"), nullptr);
    // Ending the reload must not set off another one, or the count would go on growing.
    EXPECT_EQ(menuGates.size(), 2u);

    // Back on the root, its screen is closed again.
    navigation()->popViewController(false);
    pump();
    // The earlier gate is spent; with a new one this run goes through the same steps as the first.
    slowGate = sys::Promise<>();
    ASSERT_TRUE(tap(*shown("Slow job")));
    slowGate.resolve();
    pump();
    EXPECT_EQ(menuGates.size(), 2u);
}

TEST_F(SecretMenuScreensTests, AnEmptyMenuOpensOnItsSearchBarAlone) {
    openMenu();
    ASSERT_TRUE(openLink("Nothing yet")) << viewTree(*window);
    // The root is the first controller on the stack, so a different top one proves that a screen
    // was pushed even without items.
    EXPECT_NE(navigation()->topViewController(), navigation()->viewControllers().front());
    EXPECT_NE(shown("Search by title"), nullptr);
    EXPECT_EQ(topTitle(), "") << "a menu's screen sets no title of its own";
}

TEST_F(SecretMenuScreensTests, TheCustomEventFormSendsAndEmptiesItself) {
    openMenu();
    ASSERT_TRUE(openLink("🕸️ Lurkwell")) << viewTree(*window);
    ASSERT_TRUE(openLink("Send custom event")) << viewTree(*window);
    // Found by type, not by text, because what the field shows changes during the test.
    const auto field = [this] { return firstTextField(*window); };
    ASSERT_NE(shown("Custom string"), nullptr) << "the menu's only item is shown by itself";
    EXPECT_EQ(shown("Search by title"), nullptr);

    EXPECT_FALSE(tap(*shown("Send event"))) << "nothing to send while the text is empty";

    // One blank is enough to enable the button, and it is sent as it is, not trimmed to nothing.
    ASSERT_TRUE(typeText(*field(), " "));
    pump();
    ASSERT_TRUE(tap(*shown("Send event")));
    pump();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].severity, lurkwell::DebugEvent::Severity::info);
    // The first category comes from the pullback given in SetUp, the second from the form.
    EXPECT_EQ(events[0].categories, (std::vector<std::string>{"secret_menu", "custom_event"}));
    EXPECT_EQ(events[0].description, std::nullopt);
    EXPECT_EQ(events[0].errorCode, std::nullopt);
    ASSERT_EQ(events[0].info.size(), 1u);
    EXPECT_EQ(events[0].info.at("custom_string"), tamblin::JSONValue::string(" "));
    EXPECT_EQ(std::dynamic_pointer_cast<sys::ui::TextField>(field())->autocorrectionType(),
              sys::ui::TextAutocorrectionType::no);
    EXPECT_TRUE(spins(*window)) << "the overlay's spinner";
    // The spinner sits on a dimmed layer that covers the whole screen, bars included.
    const auto layer = spinner(*window)->superview();
    const auto screen = navigation()->topViewController()->view();
    // With the layer's bounds in the screen's own coordinates, equality means that it covers the
    // screen from edge to edge.
    EXPECT_EQ(layer->convert(layer->bounds(), screen.get()), screen->bounds());
    // A top inset above zero shows that the screen reaches under the bar, so the full cover above
    // includes that part.
    EXPECT_GT(screen->safeAreaInsets().top, 0) << "under the navigation bar";
    EXPECT_EQ(layer->backgroundColor(), sys::ui::Color::sRGB(0, 0, 0, 0.75));
    EXPECT_FALSE(typeText(*field(), "x")) << "the section is disabled under the overlay";
    EXPECT_FALSE(tap(*shown("Send event")));
    // The overlay is still there after 2900 ms and gone after 200 ms more, which puts its end at
    // around three seconds.
    pump(2900ms);
    EXPECT_TRUE(spins(*window));

    pump(200ms);
    EXPECT_FALSE(spins(*window));
    // The form clears the text when the overlay goes, and that brings the placeholder back.
    EXPECT_EQ(field()->text(), "");
    EXPECT_NE(shown("Custom string"), nullptr) << "the placeholder shows again";
}

} // namespace
} // namespace secretmenu
