// The lookups along the superview chain that views cache (roots, traits) stay right as views
// move, and the nearest common ancestor is found from both sides.
#include "system/ui/Screen.hpp"
#include "system/ui/View.hpp"

#include <gtest/gtest.h>
#include <string>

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
