#include "system/runtime/MainLoop.hpp"
#include "system/testing/GrowthCheck.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/ConsoleLog.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/LayoutGuide.hpp"
#include "system/ui/Window.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace sys::ui {
namespace {

class AutoLayoutTests : public ::testing::Test {
protected:
    void SetUp() override {
        window = make<Window>(Rect{{0, 0}, {390, 844}});
        window->setWindowSafeAreaInsets(EdgeInsets{47, 0, 34, 0});
        window->makeKeyAndVisible();
        root = make<View>(window->bounds());
        window->addSubview(root);
    }
    void TearDown() override { Application::shared().removeAllWindows(); }

    template <class T = View>
    std::shared_ptr<T> constrained() {
        auto view = make<T>();
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(view);
        return view;
    }
    std::shared_ptr<Label> label(const std::string& text) {
        auto l = constrained<Label>();
        l->setFont(Font::systemFont(10)); // 5 points a character, 12 a line
        l->setText(text);
        return l;
    }
    void layout() { window->layoutIfNeeded(); }

    sys::TestMainLoop loop;
    std::shared_ptr<Window> window;
    std::shared_ptr<View> root;
};

TEST_F(AutoLayoutTests, PinsToTheSafeAreaAndMargins) {
    auto content = constrained();
    auto safe = root->safeAreaLayoutGuide();
    LayoutConstraint::activate({
        content->topAnchor().constraint(safe->topAnchor()),
        content->bottomAnchor().constraint(safe->bottomAnchor()),
        content->leadingAnchor().constraint(root->layoutMarginsGuide()->leadingAnchor()),
        content->trailingAnchor().constraint(root->layoutMarginsGuide()->trailingAnchor()),
    });
    layout();
    EXPECT_EQ(content->frame(), (Rect{{8, 47}, {374, 763}}));
}

TEST_F(AutoLayoutTests, CentresAndSizesWithMultipliers) {
    auto box = constrained();
    LayoutConstraint::activate({
        box->centerXAnchor().constraint(root->centerXAnchor()),
        box->centerYAnchor().constraint(root->centerYAnchor(), 10),
        box->widthAnchor().constraint(root->widthAnchor(), 0.5),
        box->heightAnchor().constraint(box->widthAnchor(), 2, -5),
    });
    layout();
    EXPECT_EQ(box->frame(), (Rect{{97.5, 239.5}, {195, 385}}));
}

TEST_F(AutoLayoutTests, HuggingAndCompressionDecideWhichLabelGivesWay) {
    auto title = label("Title");        // 25 wide
    auto detail = label("Some detail"); // 55 wide
    detail->setContentHuggingPriority(249, 0);
    LayoutConstraint::activate({
        title->leadingAnchor().constraint(root->leadingAnchor(), 16),
        detail->leadingAnchor().constraint(title->trailingAnchor(), 8),
        detail->trailingAnchor().constraint(root->trailingAnchor(), -16),
        title->topAnchor().constraint(root->topAnchor()),
        detail->firstBaselineAnchor().constraint(title->firstBaselineAnchor()),
    });
    layout();
    EXPECT_EQ(title->frame(), (Rect{{16, 0}, {25, 12}}));
    EXPECT_EQ(detail->frame(), (Rect{{49, 0}, {325, 12}}));

    // Too little room: the label resisting compression less shrinks.
    root->setFrame(Rect{{0, 0}, {80, 844}});
    title->setContentCompressionResistancePriority(751, 0);
    layout();
    EXPECT_EQ(title->frame().size.width, 25);
    EXPECT_EQ(detail->frame(), (Rect{{49, 0}, {15, 12}}));
}

TEST_F(AutoLayoutTests, InequalitiesAndPrioritiesAndIncrementalEdits) {
    auto bar = constrained();
    auto wanted = bar->widthAnchor().constraint(500);
    wanted->setPriority(750);
    auto top = bar->topAnchor().constraint(root->topAnchor(), 20);
    LayoutConstraint::activate({
        bar->leadingAnchor().constraint(root->leadingAnchor()),
        bar->widthAnchor().constraintLessThanOrEqual(root->widthAnchor(), 1, -40),
        wanted,
        top,
        bar->heightAnchor().constraintGreaterThanOrEqual(44),
    });
    layout();
    EXPECT_EQ(bar->frame(), (Rect{{0, 20}, {350, 44}}));

    top->setConstant(100);
    wanted->setConstant(200);
    layout();
    EXPECT_EQ(bar->frame(), (Rect{{0, 100}, {200, 44}}));

    top->setActive(false);
    EXPECT_FALSE(top->isActive());
    auto bottom = bar->bottomAnchor().constraint(root->bottomAnchor());
    bottom->setActive(true);
    layout();
    EXPECT_EQ(bar->frame().origin.y, 800);
}

// Two required constraints fix the child's width: directly, and through half the parent's
// fixed width. Deactivating the direct one leaves the other holding against wishes for none.
TEST_F(AutoLayoutTests, DeactivatingOneOfTwoEquivalentConstraintsKeepsTheOther) {
    auto parent = constrained();
    auto child = constrained();
    auto fixedChild = child->widthAnchor().constraint(50);
    auto narrowParent = parent->widthAnchor().constraint(0);
    narrowParent->setPriority(250);
    auto narrowChild = child->widthAnchor().constraint(0);
    narrowChild->setPriority(250);
    LayoutConstraint::activate({
        fixedChild,
        child->widthAnchor().constraint(parent->widthAnchor(), 0.5),
        parent->widthAnchor().constraint(100),
        narrowParent,
        narrowChild,
        parent->leadingAnchor().constraint(root->leadingAnchor()),
        parent->topAnchor().constraint(root->topAnchor()),
        parent->heightAnchor().constraint(10),
        child->leadingAnchor().constraint(root->leadingAnchor()),
        child->topAnchor().constraint(root->topAnchor()),
        child->heightAnchor().constraint(10),
    });
    layout();
    fixedChild->setActive(false);
    layout();
    EXPECT_EQ(parent->frame().size.width, 100);
    EXPECT_EQ(child->frame().size.width, 50);
}

TEST_F(AutoLayoutTests, ARequiredConflictIsBrokenAndLoggedOnce) {
    clearConsoleMessages();
    auto box = constrained();
    box->setAccessibilityIdentifier("box");
    LayoutConstraint::activate({
        box->widthAnchor().constraint(100),
        box->heightAnchor().constraint(10),
        box->leadingAnchor().constraint(root->leadingAnchor()),
        box->topAnchor().constraint(root->topAnchor()),
    });
    auto conflicting = box->widthAnchor().constraint(200);
    conflicting->setActive(true);
    layout();
    root->setNeedsLayout();
    layout();
    EXPECT_EQ(box->frame().size.width, 100);
    const auto messages = consoleMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("box.width == 200"), std::string::npos) << messages[0];
}

TEST_F(AutoLayoutTests, IntrinsicSizeChangesAreFollowed) {
    auto text = label("ab");
    LayoutConstraint::activate({
        text->leadingAnchor().constraint(root->leadingAnchor()),
        text->topAnchor().constraint(root->topAnchor()),
    });
    layout();
    EXPECT_EQ(text->frame().size, (Size{10, 12}));
    text->setText("abcdef");
    loop.runUntilIdle();
    EXPECT_EQ(text->frame().size, (Size{30, 12}));
}

TEST_F(AutoLayoutTests, ItemsOfDifferentTreesCannotBeConstrained) {
    auto stray = make<View>();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(root->topAnchor().constraint(stray->topAnchor())->setActive(true),
                 "no common ancestor");
}

} // namespace
} // namespace sys::ui

namespace sys::ui {
namespace {

TEST_F(AutoLayoutTests, RemovingAViewDropsTheConstraintsAboveThatNameIt) {
    auto box = constrained();
    auto inner = make<View>();
    box->addSubview(inner);
    auto pin = box->topAnchor().constraint(root->topAnchor(), 10);
    auto nested = inner->leadingAnchor().constraint(root->leadingAnchor());
    auto own = box->widthAnchor().constraint(40);
    LayoutConstraint::activate(
        {pin, nested, own, box->leadingAnchor().constraint(root->leadingAnchor())});
    layout();
    box->removeFromSuperview();
    EXPECT_FALSE(pin->isActive());
    EXPECT_FALSE(nested->isActive());
    EXPECT_TRUE(own->isActive()) << "the view's own constraints stay with it";
    box.reset();
    inner.reset();
    root->setNeedsLayout();
    layout(); // nothing left names the freed views
}

// A subtree leaving its superview takes with it the constraints above that name its views or
// their guides (one naming two of them once), and leaves those installed inside it, those on a
// view off its path that name it, and the order of the rest.
TEST_F(AutoLayoutTests, ALeavingSubtreeDropsExactlyTheConstraintsAboveThatNameIt) {
    auto holder = constrained();
    auto box = make<View>();
    box->setTranslatesAutoresizingMaskIntoConstraints(false);
    holder->addSubview(box);
    auto inner = make<View>();
    inner->setTranslatesAutoresizingMaskIntoConstraints(false);
    box->addSubview(inner);
    auto guide = make<LayoutGuide>();
    inner->addLayoutGuide(guide);
    auto beside = constrained();
    auto pinned = box->topAnchor().constraint(root->topAnchor(), 10);
    auto byGuide = guide->leadingAnchor().constraint(holder->leadingAnchor(), 4);
    auto inside = inner->widthAnchor().constraint(box->widthAnchor());
    auto holderWidth = holder->widthAnchor().constraint(100);
    auto twoInside = box->heightAnchor().constraint(inner->heightAnchor());
    auto offPath = inner->heightAnchor().constraint(10);
    auto holderHeight = holder->heightAnchor().constraint(50);
    LayoutConstraint::activate({pinned, byGuide, inside, holderWidth, holderHeight});
    root->addConstraint(twoInside);
    beside->addConstraint(offPath);
    layout();

    box->removeFromSuperview();
    for (const auto& dropped : {pinned, byGuide, twoInside}) {
        EXPECT_FALSE(dropped->isActive()) << dropped->description();
    }
    for (const auto& kept : {inside, holderWidth, holderHeight, offPath}) {
        EXPECT_TRUE(kept->isActive()) << kept->description();
    }
    EXPECT_EQ(holder->constraints(), (std::vector{holderWidth, holderHeight}));

    // The view it names goes while it stays installed: deactivating it reads nothing of it.
    box.reset();
    inner.reset();
    offPath->setActive(false);
    EXPECT_FALSE(offPath->isActive());
    root->setNeedsLayout();
    layout();
    EXPECT_EQ(holder->frame().size, (Size{100, 50}));
}

// Constraints removed from a view, a few and then most of them, leave the others in the order
// they were added; one activated again comes last.
TEST_F(AutoLayoutTests, ConstraintsKeepTheirOrderAsOthersAreRemoved) {
    auto box = constrained();
    std::vector<std::shared_ptr<LayoutConstraint>> widths;
    for (int i = 0; i < 12; ++i) {
        widths.push_back(box->widthAnchor().constraint(10 + i));
        widths.back()->setPriority(100 + float(i));
    }
    LayoutConstraint::activate(widths);
    const auto expectRemaining = [&](std::initializer_list<int> remaining) {
        std::vector<std::shared_ptr<LayoutConstraint>> expected;
        for (int i : remaining) {
            expected.push_back(widths[static_cast<std::size_t>(i)]);
        }
        EXPECT_EQ(box->constraints(), expected);
    };
    LayoutConstraint::deactivate({widths[3], widths[7]});
    expectRemaining({0, 1, 2, 4, 5, 6, 8, 9, 10, 11});
    LayoutConstraint::deactivate({widths[0], widths[1], widths[2], widths[4], widths[5]});
    expectRemaining({6, 8, 9, 10, 11});
    widths[3]->setActive(true);
    box->removeConstraint(widths[8].get());
    root->removeConstraint(widths[9].get()); // installed elsewhere: nothing to remove
    expectRemaining({6, 9, 10, 11, 3});
    EXPECT_TRUE(widths[9]->isActive());
    layout();
    EXPECT_EQ(box->frame().size.width, 21) << "the highest priority left";
}

// A constraint held past the view that installs it is inactive and names no view; one that a
// second view installed since stays with that view when the first goes.
TEST_F(AutoLayoutTests, AConstraintOutlivingItsViewIsNoLongerInstalled) {
    auto first = constrained();
    auto second = constrained();
    auto width = first->widthAnchor().constraint(40);
    width->setActive(true);
    auto moved = second->heightAnchor().constraint(20);
    first->addConstraint(moved);
    second->addConstraint(moved);
    ASSERT_EQ(width->installedOn(), first);
    first->removeFromSuperview();
    first.reset();
    EXPECT_FALSE(width->isActive());
    EXPECT_EQ(width->installedOn(), nullptr);
    EXPECT_EQ(moved->installedOn(), second);
    layout();
    EXPECT_EQ(second->frame().size.height, 20);
}

// A view that moves to another window and goes there before either lays out again leaves
// neither engine with a record of it.
TEST_F(AutoLayoutTests, AViewThatMovesToAnotherTreeAndGoesLeavesBothTreesLayingOut) {
    auto other = make<Window>(Rect{{0, 0}, {200, 200}});
    auto otherRoot = make<View>(other->bounds());
    other->addSubview(otherRoot);
    auto kept = constrained();
    LayoutConstraint::activate({kept->widthAnchor().constraint(30),
                                kept->heightAnchor().constraint(30),
                                kept->leadingAnchor().constraint(root->leadingAnchor(), 4),
                                kept->topAnchor().constraint(root->topAnchor(), 4)});
    auto moving = constrained();
    LayoutConstraint::activate({moving->widthAnchor().constraint(40),
                                moving->heightAnchor().constraint(20),
                                moving->leadingAnchor().constraint(kept->trailingAnchor(), 8),
                                moving->topAnchor().constraint(root->topAnchor())});
    layout();
    ASSERT_EQ(moving->frame().origin.x, 42);
    auto stays = make<View>();
    stays->setTranslatesAutoresizingMaskIntoConstraints(false);
    otherRoot->addSubview(stays);
    otherRoot->addSubview(moving);
    LayoutConstraint::activate(
        {moving->widthAnchor().constraint(50), moving->heightAnchor().constraint(10),
         moving->leadingAnchor().constraint(otherRoot->leadingAnchor(), 2),
         moving->topAnchor().constraint(otherRoot->topAnchor(), 2),
         stays->widthAnchor().constraint(10), stays->heightAnchor().constraint(10),
         stays->leadingAnchor().constraint(moving->trailingAnchor()),
         stays->topAnchor().constraint(otherRoot->topAnchor())});
    moving->removeFromSuperview();
    moving.reset();
    layout();
    other->layoutIfNeeded();
    EXPECT_EQ(kept->frame(), (Rect{{4, 4}, {30, 30}}));
    EXPECT_EQ(stays->frame().size.width, 10);
}

// The engine's records of views that no constraint names any more are taken by the next views
// it records: those are placed by their own constraints, even where they give them the frames
// the records' first views had, and the first views are left where they were.
TEST_F(AutoLayoutTests, ViewsTakingTheRecordsOfOnesReleasedArePlacedAfresh) {
    struct Pair {
        std::shared_ptr<View> box;
        std::shared_ptr<View> inner = make<View>();
        std::vector<std::shared_ptr<LayoutConstraint>> constraints;
    };
    const auto pair = [this] {
        Pair made;
        made.box = constrained();
        made.inner->setTranslatesAutoresizingMaskIntoConstraints(false);
        made.box->addSubview(made.inner);
        made.constraints = {
            made.box->leadingAnchor().constraint(root->leadingAnchor(), 10),
            made.box->topAnchor().constraint(root->topAnchor(), 10),
            made.box->widthAnchor().constraint(40),
            made.box->heightAnchor().constraint(20),
            made.inner->leadingAnchor().constraint(made.box->leadingAnchor(), 5),
            made.inner->topAnchor().constraint(made.box->topAnchor(), 5),
            made.inner->widthAnchor().constraint(10),
            made.inner->heightAnchor().constraint(10),
        };
        LayoutConstraint::activate(made.constraints);
        return made;
    };
    Pair first = pair();
    layout();
    LayoutConstraint::deactivate(first.constraints);
    layout();
    Pair second = pair();
    layout();
    for (const Pair* placed : {&first, &second}) {
        EXPECT_EQ(placed->box->frame(), (Rect{{10, 10}, {40, 20}}));
        EXPECT_EQ(placed->inner->frame(), (Rect{{5, 5}, {10, 10}}));
    }
}

// A constraint installed high up can place a view several levels down: a change moves that
// view, though neither its superview nor the view holding the constraint changed size.
TEST_F(AutoLayoutTests, AChangeAboveMovesADeepViewAndLeavesTheOthers) {
    auto panel = constrained();
    auto deep = make<View>();
    deep->setTranslatesAutoresizingMaskIntoConstraints(false);
    panel->addSubview(deep);
    auto other = constrained();
    auto offset = deep->leadingAnchor().constraint(root->leadingAnchor(), 30);
    LayoutConstraint::activate({
        panel->leadingAnchor().constraint(root->leadingAnchor(), 10),
        panel->topAnchor().constraint(root->topAnchor(), 10),
        panel->widthAnchor().constraint(200),
        panel->heightAnchor().constraint(100),
        offset,
        deep->topAnchor().constraint(panel->topAnchor(), 5),
        deep->widthAnchor().constraint(20),
        deep->heightAnchor().constraint(20),
        other->leadingAnchor().constraint(root->leadingAnchor()),
        other->topAnchor().constraint(panel->bottomAnchor()),
        other->widthAnchor().constraint(panel->widthAnchor()),
        other->heightAnchor().constraint(10),
    });
    layout();
    EXPECT_EQ(deep->frame(), (Rect{{20, 5}, {20, 20}}));

    offset->setConstant(70);
    layout();
    EXPECT_EQ(deep->frame(), (Rect{{60, 5}, {20, 20}}));
    EXPECT_EQ(panel->frame(), (Rect{{10, 10}, {200, 100}}));
    EXPECT_EQ(other->frame(), (Rect{{0, 110}, {200, 10}}));
}

// A layout sets the frames that changed. A frame set from outside is set back at the
// superview's next layout, whatever causes it, and a superview's bounds moved moves every subview.
TEST_F(AutoLayoutTests, ALayoutSetsBackFramesSetFromOutsideAndFollowsTheBounds) {
    std::vector<std::shared_ptr<View>> views;
    std::vector<std::shared_ptr<LayoutConstraint>> widths;
    for (int i = 0; i < 3; ++i) {
        views.push_back(constrained());
        widths.push_back(views[i]->widthAnchor().constraint(20));
        LayoutConstraint::activate({
            views[i]->leadingAnchor().constraint(root->leadingAnchor(), 30.0 * i),
            views[i]->topAnchor().constraint(root->topAnchor(), 10),
            widths[i],
            views[i]->heightAnchor().constraint(20),
        });
    }
    layout();
    views[0]->setFrame(Rect{{100, 100}, {5, 5}});
    views[1]->setFrame(Rect{{1, 1}, {20, 20}});
    widths[2]->setConstant(25);
    layout();
    EXPECT_EQ(views[0]->frame(), (Rect{{0, 10}, {20, 20}}));
    EXPECT_EQ(views[1]->frame(), (Rect{{30, 10}, {20, 20}}));
    EXPECT_EQ(views[2]->frame(), (Rect{{60, 10}, {25, 20}}));

    root->setBounds(Rect{{0, 50}, root->bounds().size});
    layout();
    EXPECT_EQ(views[0]->frame(), (Rect{{0, 60}, {20, 20}}));
    EXPECT_EQ(views[2]->frame(), (Rect{{60, 60}, {25, 20}}));

    // A view that starts keeping its frame keeps it; one that stops takes its solved frame.
    views[1]->setTranslatesAutoresizingMaskIntoConstraints(true);
    views[1]->setFrame(Rect{{200, 200}, {10, 10}});
    widths[2]->setConstant(20);
    layout();
    EXPECT_EQ(views[1]->frame(), (Rect{{200, 200}, {10, 10}}));
    EXPECT_EQ(views[2]->frame(), (Rect{{60, 60}, {20, 20}}));
}

// A view that moves to another superview in the same tree is placed relative to the new one,
// with the constraints it keeps (its own) and those made for the new place.
TEST_F(AutoLayoutTests, AViewMovedWithinTheTreeIsPlacedInItsNewSuperview) {
    auto first = constrained();
    auto second = constrained();
    auto box = make<View>();
    box->setTranslatesAutoresizingMaskIntoConstraints(false);
    first->addSubview(box);
    LayoutConstraint::activate({
        first->leadingAnchor().constraint(root->leadingAnchor()),
        first->topAnchor().constraint(root->topAnchor()),
        first->widthAnchor().constraint(100),
        first->heightAnchor().constraint(100),
        second->leadingAnchor().constraint(first->trailingAnchor(), 50),
        second->topAnchor().constraint(root->topAnchor(), 20),
        second->widthAnchor().constraint(100),
        second->heightAnchor().constraint(100),
        box->widthAnchor().constraint(30),
        box->heightAnchor().constraint(30),
        box->leadingAnchor().constraint(first->leadingAnchor(), 5),
        box->topAnchor().constraint(first->topAnchor(), 5),
    });
    layout();
    EXPECT_EQ(box->frame(), (Rect{{5, 5}, {30, 30}}));

    second->addSubview(box);
    LayoutConstraint::activate({
        box->trailingAnchor().constraint(second->trailingAnchor()),
        box->bottomAnchor().constraint(second->bottomAnchor()),
    });
    layout();
    EXPECT_EQ(box->frame(), (Rect{{70, 70}, {30, 30}}));
    EXPECT_EQ(box->convert(box->bounds(), root.get()), (Rect{{220, 90}, {30, 30}}));
}

// Views side by side, and views each inside the one before: building and laying out grows in
// proportion to the views, and a constant changed afterwards costs a small part of that.
TEST_F(AutoLayoutTests, LayoutGrowsWithTheViewsAndAnEditStaysSmall) {
    struct Tree {
        std::shared_ptr<View> top = make<View>(Rect{{0, 0}, {400, 400}});
        std::shared_ptr<LayoutConstraint> middle;
    };
    auto build = [](std::size_t count, bool nested) {
        Tree tree;
        std::shared_ptr<View> parent = tree.top;
        std::shared_ptr<View> previous = tree.top;
        for (std::size_t i = 0; i < count; ++i) {
            auto view = make<View>();
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            (nested ? parent : tree.top)->addSubview(view);
            auto leading = view->leadingAnchor().constraint(previous->leadingAnchor(), 1);
            LayoutConstraint::activate({leading, view->topAnchor().constraint(parent->topAnchor()),
                                        view->widthAnchor().constraint(10),
                                        view->heightAnchor().constraint(10)});
            if (i == count / 2) {
                tree.middle = leading;
            }
            previous = view;
            parent = nested ? view : parent;
        }
        tree.top->layoutIfNeeded();
        return tree;
    };
    for (bool nested : {false, true}) {
        auto full = testing::measureGrowth(300, [&](std::size_t n) { build(n, nested); }, 3);
        EXPECT_LT(full.ratio(), testing::linearGrowthBound) << (nested ? "nested" : "flat");

        // Twenty edits of one constant against a whole build and layout of 2,400 views, in
        // processor time (as the growth check measures), timed one after the other in three
        // pairs: the best pair's ratio, so that a burst of load on a busy machine, which falls
        // on one side of one pair, does not make the edits look slow.
        double editsOverFull = std::numeric_limits<double>::infinity();
        for (int run = 0; run < 3; ++run) {
            const double start = testing::processorSeconds();
            Tree tree = build(2400, nested);
            const double built = testing::processorSeconds();
            for (int edit = 1; edit <= 20; ++edit) {
                tree.middle->setConstant(1 + edit % 2);
                tree.top->layoutIfNeeded();
            }
            const double edited = testing::processorSeconds();
            editsOverFull = std::min(editsOverFull, (edited - built) / (built - start));
        }
        EXPECT_LT(editsOverFull, 1.0) << (nested ? "nested" : "flat");
    }
}

// Removing every view of a flat tree pinned to its root, inserting views at the front of one
// superview, and deactivating the root's constraints one at a time grow in proportion to the
// views: none of them reads every constraint above or every sibling at each step.
TEST_F(AutoLayoutTests, RemovingInsertingAndDeactivatingGrowWithTheViews) {
    struct Tree {
        std::shared_ptr<View> top;
        std::vector<std::shared_ptr<View>> views;
        std::vector<std::shared_ptr<LayoutConstraint>> pins;
    };
    const auto pinned = [](std::size_t count) {
        Tree tree{make<View>(Rect{{0, 0}, {400, 400}}), {}, {}};
        for (std::size_t i = 0; i < count; ++i) {
            auto view = make<View>();
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            tree.top->addSubview(view);
            LayoutConstraint::activate({view->leadingAnchor().constraint(tree.top->leadingAnchor()),
                                        view->topAnchor().constraint(tree.top->topAnchor()),
                                        view->widthAnchor().constraint(10),
                                        view->heightAnchor().constraint(10)});
            tree.views.push_back(view);
        }
        tree.top->layoutIfNeeded();
        tree.pins = tree.top->constraints();
        return tree;
    };
    const auto unplaced = [](std::size_t count) {
        Tree tree{make<View>(Rect{{0, 0}, {400, 400}}), {}, {}};
        for (std::size_t i = 0; i < count; ++i) {
            tree.views.push_back(make<View>(Rect{{0, 0}, {10, 10}}));
        }
        return tree;
    };
    struct Case {
        const char* change;
        std::function<Tree(std::size_t)> make;
        std::function<void(Tree&)> work;
    };
    const Case cases[] = {
        {"removing every view", pinned,
         [](Tree& tree) {
             for (const auto& view : tree.views) {
                 view->removeFromSuperview();
             }
         }},
        {"inserting at the front", unplaced,
         [](Tree& tree) {
             for (const auto& view : tree.views) {
                 tree.top->insertSubview(view, 0);
             }
         }},
        {"deactivating the root's constraints", pinned,
         [](Tree& tree) {
             for (const auto& pin : tree.pins) {
                 pin->setActive(false);
             }
         }},
    };
    for (const auto& c : cases) {
        const auto growth = testing::measureGrowthOn(1000, c.make, c.work, 3);
        EXPECT_LT(growth.ratio(), testing::linearGrowthBound) << c.change;
    }
}

} // namespace
} // namespace sys::ui

namespace sys::ui {
namespace {

// A page view taken along when its holder leaves the tree, then put into another holder of the
// same size once the old one is gone (as a pager reloading its pages does): the page is placed in
// the new holder, and the engine keeps nothing of the old one (leaving its variables in the
// solver would report changes to a freed record).
TEST_F(AutoLayoutTests, AViewWhoseOldSuperviewLeftAndWentIsPlacedInItsNewOne) {
    auto oldHolder = make<View>(Rect{{0, 0}, {200, 100}});
    root->addSubview(oldHolder);
    auto page = make<View>(oldHolder->bounds());
    oldHolder->addSubview(page);
    auto content = make<View>();
    content->setTranslatesAutoresizingMaskIntoConstraints(false);
    page->addSubview(content);
    LayoutConstraint::activate({
        content->leadingAnchor().constraint(page->leadingAnchor(), 4),
        content->trailingAnchor().constraint(page->trailingAnchor(), -4),
        content->topAnchor().constraint(page->topAnchor(), 4),
        content->bottomAnchor().constraint(page->bottomAnchor(), -4),
    });
    layout();

    oldHolder->removeFromSuperview();
    oldHolder.reset();
    auto newHolder = make<View>(Rect{{0, 300}, {200, 100}});
    root->addSubview(newHolder);
    newHolder->addSubview(page);
    // A view beside the holder follows the page's content through the solver.
    auto marker = constrained();
    LayoutConstraint::activate({
        marker->leadingAnchor().constraint(content->leadingAnchor()),
        marker->topAnchor().constraint(content->topAnchor()),
        marker->widthAnchor().constraint(10),
        marker->heightAnchor().constraint(10),
    });
    layout();
    EXPECT_EQ(content->frame(), (Rect{{4, 4}, {192, 92}}));
    EXPECT_EQ(marker->frame(), (Rect{{4, 304}, {10, 10}}));

    // A weak pull on the marker moves the page only if the page were free of its holder.
    auto pull = marker->leadingAnchor().constraint(root->leadingAnchor(), 30);
    pull->setPriority(500);
    pull->setActive(true);
    newHolder->setFrame(Rect{{50, 400}, {200, 100}});
    layout();
    EXPECT_EQ(marker->frame(), (Rect{{54, 404}, {10, 10}}));
}

} // namespace
} // namespace sys::ui
