/*
 * Lays out four cards in a self-sizing collection list and checks row heights, rounded corners,
 * card colour and the list's own height. A cell subclass supplies content with constraints of its
 * own, and a small data source copies a style and two edge flags from each row into the dequeued
 * cell. The test gives both to the list, alternates layout with the main loop so that sizes can
 * settle, then compares each cell with tables of expected heights and corners. The last steps
 * change a laid-out cell, so they come after the row checks.
 */
#include "Velmora/Shared/BaseCell.hpp"
#include "Velmora/Shared/DynamicHeightCollectionView.hpp"
#include "Velmora/Shared/tests/SharedViewsTestSupport.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/testing/Screenshot.hpp"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace sys::ui;

// A card whose content is half as tall as it is wide, with a fixed-height constraint of 80 that
// the button styles replace.
class CardCell : public BaseCell {
public:
    void didInit() override {
        BaseCell::didInit();
        auto content = make<View>();
        content->setTranslatesAutoresizingMaskIntoConstraints(false);
        contentView()->addSubview(content);
        auto width = content->widthAnchor().constraint(100);
        heightConstraint = content->heightAnchor().constraint(80);
        // One below the required priority of 1000, so the required half-width ratio can win
        // without a conflict: a default row 300 wide comes out 150 tall, not 80.
        heightConstraint->setPriority(999);
        LayoutConstraint::activate({
            content->topAnchor().constraint(contentView()->topAnchor()),
            content->leadingAnchor().constraint(contentView()->leadingAnchor()),
            width,
            heightConstraint,
            content->heightAnchor().constraint(content->widthAnchor(), 0.5),
        });
        // Both fields are inherited, and through them the base cell reaches the content and its
        // width. The 100 is only a starting width: the default rows are expected at 150, which is
        // half of the list's 300.
        viewContent = content;
        widthOfContent = width;
    }
    std::shared_ptr<LayoutConstraint> heightConstraint;
};

struct Row {
    BaseCell::BlockStyle style;
    bool top;
    bool bottom;
};

class CardList : public CollectionViewDataSource {
public:
    long numberOfItems(CollectionView&, long) override { return static_cast<long>(rows.size()); }
    std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& view,
                                                    const IndexPath& path) override {
        // The static cast is unchecked and relies on "card" being registered with a factory that
        // makes a BaseCell subclass.
        auto cell = std::static_pointer_cast<BaseCell>(view.dequeueReusableCell("card", path));
        const Row& row = rows.at(static_cast<std::size_t>(path.item));
        // All three fields are set on every dequeue, because a reused cell would otherwise keep
        // the style and rounding of its former row.
        cell->blockStyle = row.style;
        cell->shouldRoundTopEdge = row.top;
        cell->shouldRoundBottomEdge = row.bottom;
        return cell;
    }
    std::vector<Row> rows;
};

TEST(CardList, RowsTakeTheirBlockHeightAndRoundTheirOuterCorners) {
    sys::TestMainLoop loop;
    auto window = make<Window>(Rect{{0, 0}, {375, 900}});
    window->setBackgroundColor(Color::sRGB(0.93, 0.94, 0.96, 1));
    auto layout = std::make_shared<CollectionViewFlowLayout>();
    // Only a first guess: four rows of 50 would give 200, while the measured rows add up to 618.
    layout->estimatedItemSize = {300, 50};
    layout->minimumLineSpacing = 0;
    // The list starts 10 tall and gets no height constraint below, so the final height has to come
    // from its content.
    auto list = make<DynamicHeightCollectionView>(Rect{{0, 0}, {375, 10}}, layout);
    list->setBackgroundColor(std::nullopt);
    CardList cards;
    using Style = BaseCell::BlockStyle;
    cards.rows = {{Style::default_, true, false},
                  {Style::button, false, false},
                  {Style::withoutButton, false, true},
                  {Style::default_, true, true}};
    list->registerCell("card", [] { return make<CardCell>(); });
    list->setDataSource(&cards);
    list->setTranslatesAutoresizingMaskIntoConstraints(false);
    window->addSubview(list);
    LayoutConstraint::activate({
        list->topAnchor().constraint(window->topAnchor(), 40),
        list->centerXAnchor().constraint(window->centerXAnchor()),
        list->widthAnchor().constraint(300),
    });
    window->makeKeyAndVisible();
    // Measuring rows changes the content height, which changes the list's frame and calls for
    // layout again. Several rounds of layout and queued work let this chain come to rest.
    for (int pass = 0; pass < 4; ++pass) {
        window->layoutIfNeeded();
        loop.runUntilIdle();
    }

    // Fitting height of the default rows: half the offered width.
    const double heights[] = {150, 115, 203, 150};
    // One entry per row, in the order of the rows: the top flag gives the two upper corners, the
    // bottom flag the two lower ones, neither gives 0 and both give all four.
    const unsigned corners[] = {minXMinYCorner | maxXMinYCorner, 0, minXMaxYCorner | maxXMaxYCorner,
                                allCorners};
    double total = 0;
    for (long item = 0; item < 4; ++item) {
        SCOPED_TRACE(item);
        const IndexPath path{0, item};
        const auto frame = list->frameOfItem(path);
        // Stops the test here, since the optional frame is dereferenced in the following checks.
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->size, (Size{300, heights[item]}));
        total += heights[item];
        auto cell = std::static_pointer_cast<CardCell>(list->cellForItem(path));
        ASSERT_TRUE(cell);
        cell->layoutIfNeeded();
        EXPECT_EQ(testing::roundedCorners(*cell->contentView()), corners[item]);
        EXPECT_EQ(cell->contentView()->backgroundColor(), Color::white());
        if (cards.rows[static_cast<std::size_t>(item)].style != Style::default_) {
            // The button styles also set the content's own height constraint.
            EXPECT_EQ(cell->preferredLayoutAttributesFitting(*frame), *frame);
            EXPECT_EQ(cell->heightConstraint->constant(), heights[item]);
        }
    }
    // The list is as tall as its rows.
    EXPECT_EQ(list->contentSize().height, total);
    EXPECT_EQ(list->frame().size.height, total);
    // Its rows are empty white cards on a light page, which the picture check would call one
    // colour: the picture is saved unchecked, the window drawing its own background.
    if (const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR"); folder && *folder) {
        sys::ui::testing::saveScreenshot(*window,
                                         std::filesystem::path(folder) / "shared-card-list.png", 3);
    }

    // A reused cell that loses its rounding loses its mask.
    auto cell = std::static_pointer_cast<CardCell>(list->cellForItem({0, 3}));
    // Row 3 is the one with both edges rounded, so clearing both flags takes it from four masked
    // corners to none.
    cell->shouldRoundTopEdge = false;
    cell->shouldRoundBottomEdge = false;
    // The flags are assigned directly, so a layout pass is requested by hand before layoutIfNeeded
    // can apply them.
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    EXPECT_FALSE(cell->contentView()->layer()->mask());
}

} // namespace
} // namespace velmora
