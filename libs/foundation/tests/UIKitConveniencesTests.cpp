/*
 * Covers small helpers around the UI classes: closures as control actions, finding the topmost
 * view controller, visibility and insets, and the Updatable and WeakReference holders. The action
 * tests care most about replacement and lifetime: setting an action again for the same events
 * replaces the earlier closure, and the closures live no longer than their control.
 */
#include "libs/foundation/ControlActions.hpp"
#include "libs/foundation/Updatable.hpp"
#include "libs/foundation/ViewHelpers.hpp"
#include "libs/foundation/WeakReference.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/TabBarController.hpp"

#include <gtest/gtest.h>

namespace tamblin {
namespace {

using sys::ui::make;

TEST(ControlActionsTests, OneClosurePerExactEventSet) {
    auto button = make<sys::ui::Button>();
    std::vector<std::string> runs;
    // The exact event set acts as the key. The second call below replaces this closure, while the
    // combined set with touchDown is a key of its own. Sending touchUpInside therefore runs
    // "second" and "both", but not "first".
    setAction<sys::ui::Button>(*button, sys::ui::touchUpInside,
                               [&](sys::ui::Button&) { runs.push_back("first"); });
    setAction<sys::ui::Button>(*button, sys::ui::touchUpInside,
                               [&](sys::ui::Button&) { runs.push_back("second"); });
    setAction<sys::ui::Button>(*button, sys::ui::touchUpInside | sys::ui::touchDown,
                               [&](sys::ui::Button&) { runs.push_back("both"); });
    // The control is handed in when the action runs, so the closure sees the title that is set
    // only afterwards.
    setAction<sys::ui::Button>(*button, sys::ui::valueChanged,
                               [&](sys::ui::Button& b) { runs.push_back(*b.currentTitle()); });
    int other = 0;
    button->addAction([&](sys::ui::Control&) { ++other; }, sys::ui::touchUpInside);
    button->setTitle("title", sys::ui::normalState);

    button->sendActions(sys::ui::touchUpInside);
    button->sendActions(sys::ui::valueChanged);

    EXPECT_EQ(runs, (std::vector<std::string>{"second", "both", "title"}));
    EXPECT_EQ(other, 1) << "actions added by other means stay";
}

TEST(ControlActionsTests, ReleasingTheControlReleasesItsClosures) {
    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> watch = captured;
    {
        auto control = make<sys::ui::Control>();
        setAction<sys::ui::Control>(*control, sys::ui::touchUpInside,
                                    [captured](sys::ui::Control&) { ++*captured; });
        // Leaves the closure as the only owner of the number, so from here on watch tells whether
        // the closure is still alive.
        captured.reset();
        control->sendActions(sys::ui::touchUpInside);
        EXPECT_FALSE(watch.expired());
    }
    EXPECT_TRUE(watch.expired());
}

TEST(ControlActionsTests, BarButtonItemKeepsOnlyItsLastClosure) {
    auto item = make<sys::ui::BarButtonItem>("Done", sys::ui::BarButtonItemStyle::done);
    int first = 0;
    int second = 0;
    setAction(*item, [&](sys::ui::BarButtonItem&) { ++first; });
    setAction(*item, [&](sys::ui::BarButtonItem& pressed) { second += pressed.title() == "Done"; });
    item->press();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // The item's action is the same selector whichever closure is set; setting a new closure
    // changes only what that selector runs.
    EXPECT_EQ(item->action(), std::string(actionWithSenderSelector));
}

TEST(ViewHelpersTests, TopMostControllerPrefersPresentedThenNavigationTop) {
    sys::TestMainLoop loop;
    auto window = make<sys::ui::Window>();
    auto navigation = make<sys::ui::NavigationController>();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    // A navigation controller with nothing pushed is itself the answer. Below, its top controller
    // takes over, and then whatever that one presents.
    EXPECT_EQ(topMostViewController(*window), navigation);

    auto top = make<sys::ui::ViewController>();
    navigation->pushViewController(top, false);
    EXPECT_EQ(topMostViewController(*window), top);
    auto modal = make<sys::ui::ViewController>();
    top->present(modal, false);
    EXPECT_EQ(topMostViewController(*window), modal);

    auto tabs = make<sys::ui::TabBarController>();
    tabs->setViewControllers({make<sys::ui::ViewController>()}, false);
    auto other = make<sys::ui::Window>();
    other->setRootViewController(tabs);
    // A tab bar controller is answered as it is; the search doesn't go down into its tabs.
    EXPECT_EQ(topMostViewController(*other), tabs);
    EXPECT_EQ(topMostViewController(*make<sys::ui::Window>()), nullptr);
    // The application object is shared by the whole process, so windows left in it would carry
    // over into later tests.
    sys::ui::Application::shared().removeAllWindows();
}

TEST(ViewHelpersTests, VisibilityInsetsAndHolders) {
    auto view = make<sys::ui::View>();
    setVisible(*view, false);
    EXPECT_TRUE(view->isHidden());
    EXPECT_FALSE(isVisible(*view));
    auto layer = make<sys::ui::Layer>();
    setVisible(*layer, false);
    EXPECT_TRUE(layer->isHidden());
    EXPECT_FALSE(isVisible(*layer));

    // The first argument is the horizontal inset and fills the second and fourth fields; the
    // second is the vertical one.
    EXPECT_EQ(edgeInsets(8, 4), (sys::ui::EdgeInsets{4, 8, 4, 8}));
    EXPECT_EQ(edgeInsets(3), (sys::ui::EdgeInsets{3, 3, 3, 3}));

    // Passing Point to its own base lets the inherited methods hand closures a Point& instead of a
    // base reference.
    struct Point : Updatable<Point> {
        int x = 0;
    };
    Point p;
    // Works on a copy, so p.x stays 0, whereas update below changes p in place.
    const Point moved = p.updated([](Point& q) { q.x = 5; });
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(moved.x, 5);
    p.update([](Point& q) { q.x = 7; });
    EXPECT_EQ(p.x, 7);

    auto object = std::make_shared<int>(1);
    // Doesn't keep the object alive: once the only owner is reset, value() answers null.
    WeakReference<int> reference(object);
    EXPECT_EQ(reference.value(), object);
    object.reset();
    EXPECT_EQ(reference.value(), nullptr);
}

} // namespace
} // namespace tamblin
