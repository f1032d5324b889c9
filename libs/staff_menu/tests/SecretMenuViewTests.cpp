/*
 * Hosts the menu's root view in a window and checks what is drawn and what taps do. `show` builds
 * the view from an optional pin item and two item lists, puts its navigation controller in a fresh
 * window and pumps the loop. The tests then find views by text or font, and reach the title and
 * buttons through `rootItem`. Taps on Cancel come back through the callback given to the view,
 * which counts them in the fixture.
 */
#include "libs/staff_menu/Implementation/Screens/SecretMenuView.hpp"
#include "libs/staff_menu/tests/MenuTestSupport.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/BarButtonItem.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/NavigationBar.hpp"
#include "system/ui/NavigationItem.hpp"
#include "system/ui/Switch.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <gtest/gtest.h>

namespace secretmenu {
namespace {

using namespace sys::ui::testing;

// The counter is taken by reference and the coroutine keeps that reference, so it must outlive the
// task. No alert is returned, which leaves the count as the one trace of a run.
sys::Task<std::optional<SecretMenuAlert>> counted(int& runs) {
    ++runs;
    co_return std::nullopt;
}

// The root view shown in a window of its own.
class SecretMenuViewTests : public ::testing::Test {
protected:
    // The application object is shared by the whole process, so a window left in it would still be
    // there for the next test.
    void TearDown() override { sys::ui::Application::shared().removeAllWindows(); }

    void show(std::optional<SecretMenuItem> pin, std::vector<SecretMenuItem> universal,
              std::vector<SecretMenuItem> vorbin) {
        // The table test calls `show` once per case, so the window of the previous case is removed
        // first.
        sys::ui::Application::shared().removeAllWindows();
        // The view is a local that is gone when `show` returns; the navigation controller and
        // window kept in the fixture carry the screen on. The dismiss callback captures the
        // fixture, which therefore has to outlive both.
        const SecretMenuView view{
            [this] { ++dismissals; },
            std::move(pin),
            std::move(universal),
            std::move(vorbin),
            "1.0 - Velmora",
            std::make_shared<ForceViewUpdater>(),
            {},
        };
        navigation = view.makeNavigation({});
        window = sys::ui::make<sys::ui::Window>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        pump();
    }
    // The group headers from top to bottom: the texts drawn in the headers' bold font.
    std::vector<std::string> headers() const {
        std::vector<std::string> found;
        collectHeaders(*window, found);
        return found;
    }
    // Walks depth first, a parent before its children and siblings in subview order, so the result
    // follows the screen from top to bottom as long as the subviews are added in that order. The
    // match is on the exact font, so another bold 13 point label would count as a header too.
    static void collectHeaders(const sys::ui::View& view, std::vector<std::string>& found) {
        const auto* label = dynamic_cast<const sys::ui::Label*>(&view);
        if (label && label->font() == sys::ui::Font::boldSystemFont(13)) {
            // A label without text adds an empty string instead of being left out, so an untitled
            // group keeps its place in the list.
            found.push_back(label->text().value_or(""));
        }
        for (const auto& child : view.subviews()) {
            collectHeaders(*child, found);
        }
    }
    std::shared_ptr<sys::ui::NavigationItem> rootItem() const {
        return navigation->topViewController()->navigationItem();
    }

    // Declared first and so destroyed last, after the controller and the window.
    sys::TestMainLoop loop;
    std::shared_ptr<sys::ui::NavigationController> navigation;
    std::shared_ptr<sys::ui::Window> window;
    int dismissals = 0;
};

// The "Universal" header is expected even with no items under it, while the pin and "Vorbin"
// groups appear when they have content. The third case shows both: no universal items, yet
// "Universal" stands between the pin's header and "Vorbin".
TEST_F(SecretMenuViewTests, GroupsShownForEachLevel) {
    const SecretMenuItem pin =
        SecretMenuItem::Toggle{testing::content("Pin SecretMenu", "📌"), true, [] { return false; },
                               [](bool) { return testing::alertTitled(""); }};
    const struct {
        std::string name;
        std::optional<SecretMenuItem> pin;
        std::vector<SecretMenuItem> universal;
        std::vector<SecretMenuItem> vorbin;
        std::vector<std::string> headers;
    } cases[] = {
        {"regular", std::nullopt, {testing::action("Reset")}, {}, {"Universal"}},
        {"staff without staff items", pin, {testing::action("Reset")}, {}, {"", "Universal"}},
        {"staff", pin, {}, {testing::action("Backend")}, {"", "Universal", "Vorbin"}},
        {"nothing at all", std::nullopt, {}, {}, {"Universal"}},
    };
    for (const auto& c : cases) {
        show(c.pin, c.universal, c.vorbin);
        EXPECT_EQ(headers(), c.headers) << c.name << "\n" << viewTree(*window);
        EXPECT_EQ(findViewWithText(window, "📌 Pin SecretMenu") != nullptr, c.pin.has_value())
            << c.name;
        EXPECT_EQ(findViewWithText(window, "Reset") != nullptr, !c.universal.empty()) << c.name;
        EXPECT_EQ(findViewWithText(window, "Backend") != nullptr, !c.vorbin.empty()) << c.name;
    }
}

TEST_F(SecretMenuViewTests, TheBarShowsTheTitleAndCancelCallsDismissOncePerTap) {
    show(std::nullopt, {}, {});
    EXPECT_EQ(rootItem()->title(), "1.0 - Velmora");
    EXPECT_EQ(rootItem()->largeTitleDisplayMode(), sys::ui::LargeTitleDisplayMode::never)
        << "the title stays inline in the bar";
    // Large titles are switched on for the whole bar to prove that the item's own `never` wins:
    // the bar stays one row high.
    navigation->navigationBar()->setPrefersLargeTitles(true);
    EXPECT_EQ(navigation->navigationBar()->barHeight(), sys::ui::NavigationBar::rowHeight);
    const auto cancel = rootItem()->rightBarButtonItem();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->title(), "Cancel");
    EXPECT_EQ(rootItem()->leftBarButtonItem(), nullptr);
    cancel->press();
    pump();
    EXPECT_EQ(dismissals, 1);
    // The button is fetched from the item again, so the second press goes to whatever button the
    // bar holds after the first.
    rootItem()->rightBarButtonItem()->press();
    pump();
    EXPECT_EQ(dismissals, 2);
}

TEST_F(SecretMenuViewTests, DisabledItemsShowTheirStateAndRunNothing) {
    int flips = 0;
    int runs = 0;
    SecretMenuItem::Content experiment = testing::content("Experiment", "🧪");
    experiment.subtitleProvider = [] { return std::optional<std::string>("not on the button"); };
    show(std::nullopt,
         {SecretMenuItem::Toggle{testing::content("Locked"), false, [] { return true; },
                                 [&](bool) { return counted(flips); }},
          SecretMenuItem::Action{experiment, false, [&] { return counted(runs); }}},
         {});

    const auto label = findViewWithText(window, "Locked");
    ASSERT_NE(label, nullptr) << viewTree(*window);
    // The switch has no text to search for, so it is found as a sibling of its label. The loop
    // keeps the first switch it meets.
    std::shared_ptr<sys::ui::Switch> control;
    for (const auto& sibling : label->superview()->subviews()) {
        control = control ? control : std::dynamic_pointer_cast<sys::ui::Switch>(sibling);
    }
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->isOn()) << "shows what the item answers";
    EXPECT_FALSE(control->isEnabled());
    EXPECT_FALSE(tap(*control));

    const auto button = findViewWithText(window, "🧪 Experiment");
    ASSERT_NE(button, nullptr) << "the emoji, one blank and the title";
    EXPECT_EQ(findViewWithText(window, "not on the button"), nullptr);
    // The refused tap is followed by a pump, so a handler that was merely queued would still have
    // raised its counter before the checks below.
    EXPECT_FALSE(tap(*button));
    pump();
    EXPECT_EQ(flips, 0);
    EXPECT_EQ(runs, 0);
}

} // namespace
} // namespace secretmenu
