/*
 * Checks the skeleton kit through its public functions on small view trees built in memory. A card
 * of mixed views covers the walk, the hiding and the restoring; a lone label covers the line
 * count; a collection view with two data sources covers the swap to placeholder cells and back.
 * Block positions are compared as exact rectangles, so changes to the line height or to the
 * defaults used here show up as failures.
 */
#include "system/runtime/MainLoop.hpp"
#include "system/sdk/skeleton/Skeleton.hpp"
#include "system/ui/Label.hpp"

#include <gtest/gtest.h>

namespace sys::sdk::skeleton {
namespace {

using ui::make;
using ui::Rect;
using ui::View;

// Has a second colour, so blocks made from it take the gradient path instead of the plain
// background.
const SkeletonGradient grey{ui::Color::sRGB(0.9, 0.9, 0.9, 0.5),
                            ui::Color::sRGB(0.8, 0.8, 0.8, 0.5)};

// A card: a picture and a two-line label that take part, a badge hidden while the skeleton
// shows, and a caption that does not take part.
struct Card {
    std::shared_ptr<View> root = make<View>(Rect{{0, 0}, {200, 120}});
    std::shared_ptr<View> picture = make<View>(Rect{{0, 0}, {200, 60}});
    std::shared_ptr<ui::Label> teaser = make<ui::Label>(Rect{{0, 70}, {200, 40}});
    std::shared_ptr<View> badge = make<View>(Rect{{8, 8}, {20, 20}});
    std::shared_ptr<ui::Label> caption = make<ui::Label>(Rect{{0, 110}, {200, 10}});

    // The root must be skeletonable for anything to show. The caption gets neither flag, so the
    // walk passes it by, and the badge gets only the hiding one.
    Card() {
        for (const auto& view :
             {picture, std::shared_ptr<View>(teaser), badge, std::shared_ptr<View>(caption)}) {
            root->addSubview(view);
        }
        setSkeletonable(*root, true);
        setSkeletonable(*picture, true);
        skeletonLook(*picture).cornerRadius = 12;
        setSkeletonable(*teaser, true);
        teaser->setNumberOfLines(2);
        // With spacing 2 the second line starts at 15 + 2 = 17, and 60 percent of 200 makes it 120
        // wide.
        skeletonLook(*teaser).lineSpacing = 2;
        skeletonLook(*teaser).lastLineFillPercent = 60;
        skeletonLook(*badge).isHiddenWhenSkeletonIsActive = true;
    }
};

// Follows one skeleton through its whole life: shown, resized, stopped and hidden. The steps build
// on each other, so their order matters.
TEST(Skeleton, CoversTheSkeletonableLeavesAndHidesTheMarkedViewsUntilHidden) {
    Card card;
    showAnimatedGradientSkeleton(*card.root, grey, {SlideDirection::leftRight, 1.5},
                                 SkeletonTransition::crossDissolve(0.25));

    EXPECT_TRUE(isSkeletonActive(*card.root));
    EXPECT_TRUE(placeholderBlocks(*card.root).empty()) << "a container passes it on";
    EXPECT_EQ(placeholderBlocks(*card.picture), (std::vector<Rect>{{{0, 0}, {200, 60}}}));
    EXPECT_EQ(placeholderBlocks(*card.teaser),
              (std::vector<Rect>{{{0, 0}, {200, 15}}, {{0, 17}, {120, 15}}}))
        << "two lines 2 apart, the last 60 % wide";
    EXPECT_TRUE(placeholderBlocks(*card.caption).empty());
    EXPECT_TRUE(card.badge->isHidden());
    const auto state = skeletonState(*card.root);
    ASSERT_TRUE(state);
    ASSERT_TRUE(state->sliding);
    EXPECT_EQ(state->sliding->duration, 1.5);
    EXPECT_EQ(state->shownWith, SkeletonTransition::crossDissolve(0.25));

    // Resizing during the skeleton exercises the placeholder's flexible mask; the new rectangle
    // must come without showing the skeleton again.
    card.picture->setFrame({{0, 0}, {300, 80}});
    EXPECT_EQ(placeholderBlocks(*card.picture), (std::vector<Rect>{{{0, 0}, {300, 80}}}))
        << "the blocks follow the view's size";

    // Stopping changes only the recorded flag, so the skeleton stays active and still has to be
    // hidden.
    stopSkeletonAnimation(*card.root);
    EXPECT_FALSE(skeletonState(*card.root)->isAnimating);
    EXPECT_EQ(placeholderBlocks(*card.picture).size(), 1u) << "stopping keeps the blocks";

    hideSkeleton(*card.root, true, SkeletonTransition::crossDissolve(0.25));
    EXPECT_FALSE(isSkeletonActive(*card.root));
    EXPECT_TRUE(placeholderBlocks(*card.picture).empty());
    EXPECT_TRUE(placeholderBlocks(*card.teaser).empty());
    EXPECT_FALSE(card.badge->isHidden());
    EXPECT_EQ(lastHideTransition(*card.root), SkeletonTransition::crossDissolve(0.25));
}

// The second show replaces the first by hiding it, which must neither leave an old placeholder
// behind nor reveal the badge.
TEST(Skeleton, KeepsWhatWasHiddenBeforeAndShowsTwiceWithoutDoubleBlocks) {
    Card card;
    card.badge->setHidden(true);
    showAnimatedSkeleton(*card.root);
    showAnimatedSkeleton(*card.root);
    // The picture has no subviews of its own, so the count is that of its placeholders.
    EXPECT_EQ(card.picture->subviews().size(), 1u) << "one placeholder";
    EXPECT_FALSE(skeletonState(*card.root)->sliding);
    hideSkeleton(*card.root);
    EXPECT_TRUE(card.badge->isHidden()) << "hidden before the skeleton, hidden after";
}

TEST(Skeleton, DoesNothingOnAViewThatIsNotSkeletonable) {
    Card card;
    // The picture and teaser stay skeletonable, which shows that the flag of the view passed in
    // decides alone.
    setSkeletonable(*card.root, false);
    showAnimatedSkeleton(*card.root);
    EXPECT_FALSE(isSkeletonActive(*card.root));
    EXPECT_TRUE(placeholderBlocks(*card.picture).empty());
    EXPECT_FALSE(card.badge->isHidden());
}

// Here the shown view is itself the leaf. Three lines fit, as (56 + 2) / (15 + 2) is 3.4, starting
// at 0, 17 and 34; the last is 70 wide by the default fill of 70 percent.
TEST(Skeleton, ALabelWithoutALineLimitFillsItsHeightWithLines) {
    auto label = make<ui::Label>(Rect{{0, 0}, {100, 56}});
    label->setNumberOfLines(0);
    setSkeletonable(*label, true);
    skeletonLook(*label).lineSpacing = 2;
    showAnimatedSkeleton(*label);
    EXPECT_EQ(placeholderBlocks(*label),
              (std::vector<Rect>{{{0, 0}, {100, 15}}, {{0, 17}, {100, 15}}, {{0, 34}, {70, 15}}}));
}

// Both the cell and its title are marked: the cell's flag lets the skeleton in, and the title's
// flag makes the title the covered part instead of the whole content view.
class Cell : public ui::CollectionViewCell {
public:
    void didInit() override {
        CollectionViewCell::didInit();
        setSkeletonable(*this, true);
        title = make<ui::Label>(Rect{{0, 0}, {100, 20}});
        setSkeletonable(*title, true);
        contentView()->addSubview(title);
    }
    std::shared_ptr<ui::Label> title;
};

// The real content. Its count of 5 differs from the 2 placeholders, so the number of visible cells
// tells which source is in use.
struct Items : ui::CollectionViewDataSource {
    long count = 5;
    long numberOfItems(ui::CollectionView&, long) override { return count; }
    std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& view,
                                                        const ui::IndexPath& path) override {
        // The cast relies on `Cell` being the class registered under this identifier. The
        // placeholder source names the same one, so both kinds of content use the same cell class.
        auto cell = std::static_pointer_cast<Cell>(view.dequeueReusableCell("Cell", path));
        cell->title->setText("item " + std::to_string(path.item));
        return cell;
    }
};

// The skeleton side of the data source: two placeholder cards.
struct Placeholders : SkeletonCollectionDataSource {
    // The number of sections is not overridden, so the default of one applies and two cells are
    // expected in all.
    long numberOfItems(ui::CollectionView&, long) override { return 2; }
    std::string cellIdentifier(ui::CollectionView&, const ui::IndexPath&) override {
        return "Cell";
    }
};

TEST(Skeleton, ACollectionShowsPlaceholderCellsAndGetsItsOwnCellsBackWhenHidden) {
    sys::TestMainLoop loop;
    auto layout = make<ui::CollectionViewFlowLayout>();
    // Items as wide as the collection stack in one column, and 400 of height leaves room for the
    // five real cells, so none is missing from the visible ones.
    layout->itemSize = {100, 20};
    auto collection = make<ui::CollectionView>(Rect{{0, 0}, {100, 400}}, layout);
    collection->registerCellClass<Cell>("Cell");
    Items items;
    Placeholders placeholders;
    collection->setDataSource(&items);
    // Must come before the show, which reads the source once; without it the collection would be
    // covered as one plain view.
    setSkeletonDataSource(*collection, &placeholders);
    setSkeletonable(*collection, true);

    showAnimatedGradientSkeleton(*collection, grey, {});
    // The layout pass brings the cells in, and with them their blocks, before they are counted.
    collection->layoutIfNeeded();
    ASSERT_EQ(collection->visibleCells().size(), 2u);
    for (const auto& cell : collection->visibleCells()) {
        auto& title = *std::static_pointer_cast<Cell>(cell)->title;
        // The title is 20 high, so it holds one line with or without a limit: (20 + 10) / (15 +
        // 10) is 1.2.
        EXPECT_EQ(placeholderBlocks(title).size(), 1u);
    }

    // Asks for the reload, so that the next layout pass fetches cells from the restored source.
    hideSkeleton(*collection, true);
    collection->layoutIfNeeded();
    EXPECT_EQ(collection->dataSource(), &items);
    ASSERT_EQ(collection->visibleCells().size(), 5u);
    // No title may keep a block, including in a cell that was used as a placeholder before.
    for (const auto& cell : collection->visibleCells()) {
        EXPECT_TRUE(placeholderBlocks(*std::static_pointer_cast<Cell>(cell)->title).empty());
    }
}

} // namespace
} // namespace sys::sdk::skeleton
