// The lookups along the superview chain that views cache (roots, traits) stay right as views
// move, the nearest common ancestor is found from both sides, and the subviews keep the order
// every kind of insertion and removal gives them.
#include "system/ui/Screen.hpp"
#include "system/ui/View.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace sys::ui {
namespace {

TEST(ViewTreeTests, RootsFollowEveryMove) {
    auto a = make<View>();
    auto b = make<View>();
    auto c = make<View>();
    auto other = make<View>();
    a->addSubview(b);
    b->addSubview(c);
    EXPECT_EQ(c->rootView(), a.get());
    EXPECT_EQ(c->rootView(), a.get()) << "asked again, from the cache";

    other->addSubview(a); // the whole tree joins another
    EXPECT_EQ(c->rootView(), other.get());
    EXPECT_EQ(b->rootView(), other.get());

    b->removeFromSuperview(); // a subtree leaves
    EXPECT_EQ(c->rootView(), b.get());
    EXPECT_EQ(a->rootView(), other.get());

    a->addSubview(b);     // and comes back
    other->addSubview(c); // a view moves straight to another superview
    EXPECT_EQ(c->rootView(), other.get());
    EXPECT_EQ(b->rootView(), other.get());
    EXPECT_TRUE(c->isDescendant(other.get()));
    EXPECT_FALSE(c->isDescendant(b.get()));
    EXPECT_TRUE(b->isDescendant(a.get()));
}

TEST(ViewTreeTests, NearestCommonAncestorFromBothSides) {
    // root ─ left ─ leftChild ─ leaf
    //      └ right
    auto root = make<View>();
    auto left = make<View>();
    auto right = make<View>();
    auto leftChild = make<View>();
    auto leaf = make<View>();
    root->addSubview(left);
    root->addSubview(right);
    left->addSubview(leftChild);
    leftChild->addSubview(leaf);
    auto stray = make<View>();

    struct Case {
        std::string name;
        View* first;
        View* second;
        View* expected;
    };
    const Case cases[] = {
        {"same view", leaf.get(), leaf.get(), leaf.get()},
        {"parent and child", leftChild.get(), leaf.get(), leftChild.get()},
        {"deep and its ancestor", leaf.get(), root.get(), root.get()},
        {"cousins at different depths", leaf.get(), right.get(), root.get()},
        {"siblings", left.get(), right.get(), root.get()},
        {"separate trees", leaf.get(), stray.get(), nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(View::nearestCommonAncestor(c.first, c.second), c.expected) << c.name;
        EXPECT_EQ(View::nearestCommonAncestor(c.second, c.first), c.expected) << c.name;
    }
}

// Random insertions at every place, removals, moves within the superview and to its ends,
// against a plain list doing the same: the order, and each subview's place (which insertion
// beside a sibling reads), stay those of the list.
TEST(ViewTreeTests, SubviewsKeepTheOrderOfAPlainListThroughEveryChange) {
    auto root = make<View>();
    std::vector<std::shared_ptr<View>> pool;
    for (int i = 0; i < 40; ++i) {
        pool.push_back(make<View>());
    }
    std::vector<std::shared_ptr<View>> expected;
    std::mt19937 random(11);
    const auto pick = [&](std::size_t size) {
        return std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
    };
    const auto place = [&](const std::shared_ptr<View>& view, std::size_t index) {
        std::erase(expected, view);
        expected.insert(expected.begin() + static_cast<long>(std::min(index, expected.size())),
                        view);
    };
    for (int step = 0; step < 3000; ++step) {
        const auto& view = pool[pick(pool.size())];
        const bool inTree = view->superview() == root;
        switch (pick(6)) {
        case 0: {
            const std::size_t index = pick(expected.size() + 2);
            // A subview moved to a later index lands before the view that had it.
            const auto old = std::find(expected.begin(), expected.end(), view);
            const bool later = old != expected.end() && old - expected.begin() < long(index);
            place(view, later ? index - 1 : index);
            root->insertSubview(view, index);
            break;
        }
        case 1:
            std::erase(expected, view);
            view->removeFromSuperview();
            break;
        case 2:
            if (inTree) {
                place(view, expected.size());
                root->bringSubviewToFront(view.get());
            }
            break;
        case 3:
            if (inTree) {
                place(view, 0);
                root->sendSubviewToBack(view.get());
            }
            break;
        case 4:
        case 5: {
            if (expected.empty()) {
                break;
            }
            const auto sibling = expected[pick(expected.size())];
            if (sibling == view) {
                break;
            }
            const bool above = pick(2) == 0;
            std::erase(expected, view);
            const auto at = std::find(expected.begin(), expected.end(), sibling) + (above ? 1 : 0);
            expected.insert(at, view);
            above ? root->insertSubviewAbove(view, sibling.get())
                  : root->insertSubviewBelow(view, sibling.get());
            break;
        }
        }
        ASSERT_EQ(std::vector<std::shared_ptr<View>>(root->subviews()), expected)
            << "step " << step;
    }
    ASSERT_FALSE(root->subviews().empty());
    EXPECT_EQ(root->subviews().front(), expected.front());
    EXPECT_EQ(root->subviews().back(), expected.back());
    EXPECT_EQ(root->subviews().at(expected.size() - 1), expected.back());
    EXPECT_THROW(root->subviews().at(expected.size()), std::out_of_range);
}

class TraitRecordingView : public View {
public:
    int changes = 0;
    void traitCollectionDidChange(const std::optional<TraitCollection>&) override { ++changes; }
};

TEST(ViewTreeTests, CachedTraitsFollowOverridesMovesAndTheScreen) {
    auto light = make<View>();
    auto dark = make<View>();
    dark->setOverrideUserInterfaceStyle(UserInterfaceStyle::dark);
    auto middle = make<View>();
    auto leaf = make<TraitRecordingView>();
    middle->addSubview(leaf);
    light->addSubview(middle);
    EXPECT_EQ(leaf->traitCollection().userInterfaceStyle, UserInterfaceStyle::light);
    const int changesBefore = leaf->changes;

    dark->addSubview(middle);
    EXPECT_EQ(leaf->traitCollection().userInterfaceStyle, UserInterfaceStyle::dark);
    EXPECT_EQ(leaf->changes, changesBefore + 1);

    middle->setOverrideUserInterfaceStyle(UserInterfaceStyle::light);
    EXPECT_EQ(leaf->traitCollection().userInterfaceStyle, UserInterfaceStyle::light);
    middle->setOverrideUserInterfaceStyle(UserInterfaceStyle::unspecified);
    EXPECT_EQ(leaf->traitCollection().userInterfaceStyle, UserInterfaceStyle::dark);

    // Outside any window the screen's style is read when asked.
    light->addSubview(middle);
    Screen::main().setUserInterfaceStyle(UserInterfaceStyle::dark);
    EXPECT_EQ(leaf->traitCollection().userInterfaceStyle, UserInterfaceStyle::dark);
    Screen::main().setUserInterfaceStyle(UserInterfaceStyle::light);
    EXPECT_EQ(leaf->traitCollection().userInterfaceStyle, UserInterfaceStyle::light);
}

} // namespace
} // namespace sys::ui
