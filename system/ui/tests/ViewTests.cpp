/*
 * Checks view geometry, hit testing, layout passes, safe areas and traits by building small view
 * trees and comparing what they report. The geometry and hit tests work on trees outside a window.
 * The tests on the window fixture add views to a key window, where pending layout runs when the
 * loop is run until idle, or at once through layoutIfNeeded. Two subclasses of View record layouts
 * and trait changes, so an expected log states both which views were visited and in what order. A
 * newly added view needs a first layout of its own, so tests settle the tree before they start to
 * log.
 */
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/ViewController.hpp"
#include "system/ui/Window.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <numbers>
#include <utility>

namespace sys::ui {
namespace {

std::shared_ptr<View> viewAt(Rect frame, std::string name) {
    auto view = make<View>(frame);
    view->setAccessibilityIdentifier(std::move(name));
    return view;
}

TEST(ViewGeometryTests, RectSidesAreThoseOfItsStandardizedForm) {
    // Negative sizes reach back from the origin: x runs from 100 - 40 = 60 to 100, and y from 50 -
    // 20 = 30 to 50.
    const Rect flipped{{100, 50}, {-40, -20}};
    EXPECT_EQ(flipped.minX(), 60);
    EXPECT_EQ(flipped.midX(), 80);
    EXPECT_EQ(flipped.maxX(), 100);
    EXPECT_EQ(flipped.minY(), 30);
    EXPECT_EQ(flipped.midY(), 40);
    EXPECT_EQ(flipped.maxY(), 50);
    EXPECT_EQ(flipped.insetBy(5, 5), (Rect{{65, 35}, {30, 10}}));
    // An inset of 25 on both sides would take 50 from a width of 40, which must give the null rect
    // and not a negative width.
    EXPECT_TRUE(flipped.insetBy(25, 0).isNull()) << "nothing left of the width";
}

TEST(ViewGeometryTests, FrameFollowsBoundsCenterAndTransform) {
    auto view = make<View>(Rect{{10, 20}, {100, 50}});
    EXPECT_EQ(view->center(), (Point{60, 45}));
    view->setTransform(AffineTransform::scale(2, 2));
    // The centre stays at (60, 45) while the size doubles, so the origin moves to (60 - 100, 45 -
    // 50).
    EXPECT_EQ(view->frame(), (Rect{{-40, -5}, {200, 100}}));
    EXPECT_EQ(view->bounds(), (Rect{{0, 0}, {100, 50}}));
    // This replaces the scale and does not add to it: the sides come out as 50 and 100, not 100
    // and 200. They are compared with a tolerance because pi / 2 is not exact in floating point.
    view->setTransform(AffineTransform::rotation(std::numbers::pi / 2));
    const Rect rotated = view->frame();
    EXPECT_NEAR(rotated.size.width, 50, 1e-9);
    EXPECT_NEAR(rotated.size.height, 100, 1e-9);
}

TEST(ViewGeometryTests, ConvertsThroughScrolledAndScaledAncestors) {
    auto root = make<View>(Rect{{0, 0}, {400, 400}});
    auto scrolled = make<View>(Rect{{50, 50}, {200, 200}});
    scrolled->setBounds(Rect{{0, 100}, {200, 200}}); // scrolled down by 100
    auto scaled = make<View>(Rect{{0, 100}, {100, 100}});
    scaled->setTransform(AffineTransform::scale(2, 2));
    root->addSubview(scrolled);
    scrolled->addSubview(scaled);

    // The scaled view's (0, 0) lies at its centre (50, 150) - 2 × (50, 50) in the scrolled
    // view's bounds, which show from y = 100 and start at (50, 50) in the root.
    EXPECT_EQ(scaled->convert(Point{0, 0}, root.get()), (Point{0, 0}));
    // (25, 25) lies 25 before the view's centre, which the scale makes 50, so it is at (0, 100) in
    // the scrolled bounds and at (50, 50) in the root. The two checks below go the opposite way
    // from (100, 100), which is the centre itself.
    EXPECT_EQ(scaled->convert(Point{25, 25}, root.get()), (Point{50, 50}));
    EXPECT_EQ(root->convert(Point{100, 100}, scaled.get()), (Point{50, 50}));
    EXPECT_EQ(scaled->convertFrom(Point{100, 100}, root.get()), (Point{50, 50}));
}

TEST(ViewHitTestTests, FindsTheFrontmostVisibleInteractiveView) {
    auto root = viewAt(Rect{{0, 0}, {300, 300}}, "root");
    auto back = viewAt(Rect{{0, 0}, {200, 200}}, "back");
    auto front = viewAt(Rect{{100, 100}, {100, 100}}, "front");
    auto turned = viewAt(Rect{{200, 0}, {100, 20}}, "turned");
    // The turn is about the centre (250, 10), so the view now covers x 240 to 260 and y -40 to 60.
    // Hence (250, 50) hits it although its untransformed frame ends at y = 20, and (290, 10)
    // misses it although that frame holds the point.
    turned->setTransform(AffineTransform::rotation(std::numbers::pi / 2)); // now 20 wide, 100 high
    root->addSubview(back);
    root->addSubview(front);
    root->addSubview(turned);
    auto button = make<Button>(Rect{{10, 10}, {50, 50}});
    button->setAccessibilityIdentifier("button");
    back->addSubview(button);

    struct Case {
        Point point;
        std::string expected;
    };
    auto name = [&](Point p) {
        auto hit = root->hitTest(p, nullptr);
        return hit ? hit->accessibilityIdentifier() : std::string("none");
    };
    const Case visible[] = {{{150, 150}, "front"}, {{50, 150}, "back"}, {{20, 20}, "button"},
                            {{250, 50}, "turned"}, {{290, 10}, "root"}, {{350, 10}, "none"}};
    for (const auto& c : visible) {
        EXPECT_EQ(name(c.point), c.expected) << c.point.x << "," << c.point.y;
    }

    // Each reason to skip the front view is undone before the next is tried, so every check rests
    // on one reason alone.
    front->setHidden(true);
    EXPECT_EQ(name({150, 150}), "back");
    front->setHidden(false);
    front->setAlpha(0);
    EXPECT_EQ(name({150, 150}), "back");
    front->setAlpha(1);
    front->setUserInteractionEnabled(false);
    EXPECT_EQ(name({150, 150}), "back");
    // A disabled button is passed over, and the hit falls to the superview behind it.
    button->setEnabled(false);
    EXPECT_EQ(name({20, 20}), "back");
    back->setUserInteractionEnabled(false);
    EXPECT_EQ(name({20, 20}), "root") << "a view without interaction hides its subviews too";
}

// Counts layouts and keeps, for each trait change, the style that held before it; an empty entry
// means there was no earlier trait collection.
class RecordingView : public View {
public:
    using View::View;
    int layouts = 0;
    std::vector<std::optional<UserInterfaceStyle>> traitChanges;
    void layoutSubviews() override {
        View::layoutSubviews();
        ++layouts;
    }
    void traitCollectionDidChange(const std::optional<TraitCollection>& previous) override {
        traitChanges.push_back(previous ? std::optional(previous->userInterfaceStyle)
                                        : std::nullopt);
    }
};

class WindowedTests : public ::testing::Test {
protected:
    void SetUp() override {
        window = make<Window>();
        window->makeKeyAndVisible();
        // Finishes the work that showing the window set off, so that it does not mix with what a
        // test counts.
        loop.runUntilIdle();
    }
    // The screen and the application are shared by the whole process, so a dark style or a
    // leftover window would carry over into the next test.
    void TearDown() override {
        Screen::main().setUserInterfaceStyle(UserInterfaceStyle::light);
        Application::shared().removeAllWindows();
    }
    // Declared before the window, so it exists when the window is made and is destroyed after the
    // fixture's reference to it.
    sys::TestMainLoop loop;
    std::shared_ptr<Window> window;
};

TEST_F(WindowedTests, LayoutRunsOncePerPassOnTheMainLoop) {
    auto view = make<RecordingView>(Rect{{0, 0}, {10, 10}});
    window->addSubview(view);
    loop.runUntilIdle();
    EXPECT_EQ(view->layouts, 1);
    view->setNeedsLayout();
    view->setNeedsLayout();
    // Flagging only marks the view: the count stays at 1 until the loop runs, and the two flags
    // then cost one layout.
    EXPECT_EQ(view->layouts, 1);
    loop.runUntilIdle();
    EXPECT_EQ(view->layouts, 2);
    view->setFrame(Rect{{0, 0}, {20, 20}});
    // The new size flags the view and this call lays it out at once, which leaves nothing for the
    // loop run that follows.
    view->layoutIfNeeded();
    EXPECT_EQ(view->layouts, 3);
    loop.runUntilIdle();
    EXPECT_EQ(view->layouts, 3);
}

// Logs its name when laid out and runs what a test gives it then.
class LoggingView : public View {
public:
    // The log is kept by reference, so it must outlive every layout of the view.
    LoggingView(std::string name, std::vector<std::string>& log)
        : name_(std::move(name))
        , log_(log) {}
    std::function<void()> onLayout;
    void layoutSubviews() override {
        View::layoutSubviews();
        log_.push_back(name_);
        // Taking the function out before calling it makes it run for one layout only, and lets it
        // set a new one. The name is already logged, so whatever the function causes to be laid
        // out comes later in the log.
        if (auto run = std::exchange(onLayout, nullptr)) {
            run();
        }
    }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

TEST_F(WindowedTests, PassVisitsViewsNeedingLayoutInSubviewOrder) {
    std::vector<std::string> log;
    auto root = make<LoggingView>("root", log);
    window->addSubview(root);
    std::vector<std::shared_ptr<LoggingView>> rows;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        rows.push_back(make<LoggingView>(name, log));
        root->addSubview(rows.back());
    }
    auto inner = make<LoggingView>("c1", log);
    rows[2]->addSubview(inner);
    loop.runUntilIdle();
    log.clear();

    // Flagged in another order than the subviews'; the one inside c goes before d.
    rows[3]->setNeedsLayout();
    inner->setNeedsLayout();
    rows[1]->setNeedsLayout();
    loop.runUntilIdle();
    // The view c is absent because it was not flagged itself; the pass only went through it to
    // reach c1.
    EXPECT_EQ(log, (std::vector<std::string>{"b", "c1", "d"}));

    // A sibling after the one being laid out that it flags goes in the same pass; one before it
    // waits for the next pass.
    log.clear();
    rows[2]->onLayout = [&] {
        rows[4]->setNeedsLayout();
        rows[0]->setNeedsLayout();
    };
    rows[2]->setNeedsLayout();
    root->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"c", "e"}));
    // The flag on a outlived the first call, so this one picks it up. The log was not cleared and
    // simply grows.
    root->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"c", "e", "a"}));

    // One that a view further down flags goes in the same pass once the visit below ends.
    log.clear();
    inner->onLayout = [&] { rows[3]->setNeedsLayout(); };
    rows[1]->setNeedsLayout();
    inner->setNeedsLayout();
    root->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "c1", "d"}));

    // A view moved in front keeps its place in the order.
    log.clear();
    rows[0]->setNeedsLayout();
    rows[4]->setNeedsLayout();
    root->sendSubviewToBack(rows[4].get());
    root->layoutIfNeeded();
    // Sending a subview to the back does not flag the superview, so root is not logged.
    EXPECT_EQ(log, (std::vector<std::string>{"e", "a"}));

    // A view that leaves while it needs layout is not visited; its tree lays out where it goes.
    log.clear();
    rows[1]->setNeedsLayout();
    rows[3]->setNeedsLayout();
    // Removal flags the superview, which is why root is laid out here before d.
    rows[1]->removeFromSuperview();
    root->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"root", "d"}));
    // Adding flags the new superview e, and b is laid out after it, inside it.
    rows[4]->addSubview(rows[1]);
    root->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"root", "d", "e", "b"}));
}

TEST_F(WindowedTests, FewViewsNeedingLayoutAmongManyFollowEveryReorder) {
    std::vector<std::string> log;
    auto root = make<LoggingView>("root", log);
    window->addSubview(root);
    std::vector<std::shared_ptr<LoggingView>> views;
    for (int i = 0; i < 40; ++i) {
        views.push_back(make<LoggingView>(std::to_string(i), log));
        root->addSubview(views.back());
    }
    loop.runUntilIdle();
    // Flags the given views in the given order, runs one pass and returns a copy of the log, which
    // the next call clears.
    const auto pass = [&](std::initializer_list<int> marked) {
        log.clear();
        for (int i : marked) {
            views[static_cast<std::size_t>(i)]->setNeedsLayout();
        }
        root->layoutIfNeeded();
        return log;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(pass({30, 5, 17}), (Names{"5", "17", "30"}));
    root->bringSubviewToFront(views[5].get());
    EXPECT_EQ(pass({30, 5, 17}), (Names{"17", "30", "5"}));
    root->sendSubviewToBack(views[30].get());
    EXPECT_EQ(pass({5, 17, 30}), (Names{"30", "17", "5"}));
    // Unlike the two moves to the ends above, an insertion at an index flags the superview, so
    // root is logged first.
    root->insertSubview(views[17], 0);
    EXPECT_EQ(pass({5, 17, 30}), (Names{"root", "17", "30", "5"}));
    // A view moved to a later index lands before the one that had it, so 17 goes just before 5,
    // the last. With 39 then put above 2, the order is 30, 0, 1, 2, 39, 3 and so on up to 38, 17,
    // 5.
    root->insertSubview(views[17], 39);
    root->insertSubviewAbove(views[39], views[2].get());
    EXPECT_EQ(pass({5, 17, 39, 3}), (Names{"root", "39", "3", "17", "5"}));
    views[39]->setNeedsLayout();
    views[39]->removeFromSuperview();
    EXPECT_EQ(pass({5, 1}), (Names{"root", "1", "5"}));
}

TEST_F(WindowedTests, SubviewsAddedDuringTheirSuperviewsLayoutWaitForTheNextPass) {
    std::vector<std::string> log;
    auto root = make<LoggingView>("root", log);
    window->addSubview(root);
    auto first = make<LoggingView>("first", log);
    root->addSubview(first);
    loop.runUntilIdle();
    log.clear();

    // Added by the superview's own layout: laid out in the same pass.
    root->onLayout = [&] { root->addSubview(make<LoggingView>("own", log)); };
    root->setNeedsLayout();
    root->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"root", "own"}));

    // Added beside a subview by that subview's layout, in the superview's own layout pass: in the
    // next pass; inside it: in this one.
    loop.runUntilIdle();
    log.clear();
    first->onLayout = [&] {
        root->addSubview(make<LoggingView>("sibling", log));
        first->addSubview(make<LoggingView>("child", log));
    };
    root->setNeedsLayout();
    first->setNeedsLayout();
    root->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"root", "first", "child"}));
    // Both root and first gained a subview after their own layout had begun, so the next pass lays
    // them out again, and then sibling.
    loop.runUntilIdle();
    EXPECT_EQ(log,
              (std::vector<std::string>{"root", "first", "child", "root", "first", "sibling"}));

    // On a pass only passing through the superview, a subview added after the one being laid out
    // that needs layout is laid out in the same pass.
    log.clear();
    first->onLayout = [&] { root->addSubview(make<LoggingView>("later", log)); };
    first->setNeedsLayout();
    root->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "later"}));
}

TEST_F(WindowedTests, SafeAreaAndMarginsFollowTheWindow) {
    window->setWindowSafeAreaInsets(EdgeInsets{47, 0, 34, 0});
    auto inside = make<View>(Rect{{0, 20}, {390, 800}});
    window->addSubview(inside);
    // The view spans y 20 to 820. The top inset of 47 reaches 27 into it; the bottom value of 10
    // is 820 - (844 - 34), for a window 844 high.
    EXPECT_EQ(inside->safeAreaInsets(), (EdgeInsets{27, 0, 10, 0}));
    auto clear = make<View>(Rect{{0, 100}, {390, 100}});
    window->addSubview(clear);
    // From y 100 to 200 the view touches neither inset, and the result stops at zero instead of
    // going negative.
    EXPECT_EQ(clear->safeAreaInsets(), (EdgeInsets{}));
    // The margins are 8 on each side on top of the safe area: 27 + 8 and 10 + 8.
    EXPECT_EQ(inside->effectiveLayoutMargins(), (EdgeInsets{35, 8, 18, 8}));

    auto controller = make<ViewController>();
    controller->setAdditionalSafeAreaInsets(EdgeInsets{0, 0, 50, 0});
    controller->view()->setFrame(window->bounds());
    window->addSubview(controller->view());
    // The view fills the window and takes its insets whole; the controller's own 50 is added at
    // the bottom, 34 + 50.
    EXPECT_EQ(controller->view()->safeAreaInsets(), (EdgeInsets{47, 0, 84, 0}));
}

TEST_F(WindowedTests, TraitChangesReachEveryViewAndResolveColours) {
    auto parent = make<RecordingView>();
    auto child = make<RecordingView>();
    parent->addSubview(child);
    window->addSubview(parent);
    // Joining the window told the child once. This must stop the test on failure, since back()
    // below needs an entry.
    ASSERT_EQ(child->traitChanges.size(), 1u);

    Screen::main().setUserInterfaceStyle(UserInterfaceStyle::dark);
    // The recorded style is the one before the change, so it reads light while the child is
    // already dark.
    EXPECT_EQ(child->traitChanges.back(), UserInterfaceStyle::light);
    EXPECT_EQ(child->traitCollection().userInterfaceStyle, UserInterfaceStyle::dark);
    const Color dynamic = Color::dynamic(Color::white(), Color::black());
    EXPECT_EQ(child->traitCollection().resolve(dynamic), Color::black());

    parent->setOverrideUserInterfaceStyle(UserInterfaceStyle::light);
    EXPECT_EQ(child->traitCollection().userInterfaceStyle, UserInterfaceStyle::light);
    EXPECT_EQ(child->traitCollection().resolve(dynamic), Color::white());
    const auto changes = child->traitChanges.size();
    // The child's resolved style does not change here, so it must not be notified.
    Screen::main().setUserInterfaceStyle(UserInterfaceStyle::light);
    EXPECT_EQ(child->traitChanges.size(), changes) << "the override kept the child light";
}

} // namespace
} // namespace sys::ui
