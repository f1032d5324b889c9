/*
 * Drives a SolutionListAdapter through the harness page and checks the cells it lays out, what it
 * passes on for sharing and where the scroll offset ends up. The tests with sections fill the page
 * through `show` and then read the list or the owner that recorded the calls. Pictures stay
 * pending until a test starts the load and delivers one, so the states before and after loading
 * can both be checked. The parabola is drawn by hand so that the saved page has a real picture in
 * it.
 */
#include "Velmora/Shared/tests/SharedViewsTestSupport.hpp"
#include "Velmora/Solutions/SolutionSectionPresenter.hpp"
#include "Velmora/Solutions/SolutionTextCell.hpp"
#include "Velmora/Solutions/tests/SolutionListHarness.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"
#include "system/ui/testing/PictureCheck.hpp"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace sys::ui;

// A 400 × 200 plot of a parabola, dark blue on white.
std::shared_ptr<const Image> parabolaPlot() {
    const int width = 400;
    const int height = 200;
    // Every byte starts at 255, which is opaque white. `paint` sets three of a pixel's four bytes,
    // so the alpha stays at 255.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 4), 255);
    const auto paint = [&](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        // The curve leaves the picture at both sides: at x = 0, u is -5 and y comes to 150 - 350 =
        // -200. Without this check the write would land outside the buffer.
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return;
        }
        auto* pixel = &pixels[static_cast<std::size_t>((y * width + x) * 4)];
        pixel[0] = r;
        pixel[1] = g;
        pixel[2] = b;
    };
    for (int x = 0; x < width; ++x) {
        paint(x, 150, 190, 190, 200);
    }
    for (int y = 0; y < height; ++y) {
        paint(200, y, 190, 190, 200);
    }
    for (int x = 0; x < width; ++x) {
        // Forty pixels make one unit, counted from column 200. At x = 200 the offset is -35 + 35 =
        // 0, so the lowest point lies on the axis at row 150; at x = 280, u is 2 and y is 150 - 56
        // = 94.
        const double u = (x - 200) / 40.0;
        const int y = 150 - static_cast<int>(std::lround((u * u - 2.5) * 14 + 35));
        for (int dy = -1; dy <= 1; ++dy) {
            paint(x, y + dy, 20, 60, 160);
        }
    }
    return std::make_shared<const Image>(Size{400, 200}, 1, ImageOrientation::up,
                                         std::move(pixels));
}

void save(View& view, const char* name) {
    // `takePicture` returns the faults it found in the picture; they are printed with its name
    // when there are some.
    const auto faults = sys::ui::testing::takePicture(view, name);
    EXPECT_TRUE(faults.empty()) << name << ": " << ::testing::PrintToString(faults);
}

// Null when the list has no cell at `path` or the cell is of another type, so callers assert the
// result before using it.
std::shared_ptr<BaseCell> card(const testing::SolutionListHarness& page, IndexPath path) {
    return std::dynamic_pointer_cast<BaseCell>(page.list->cellForItem(path));
}

TEST(SolutionListAdapter, WithoutItemsTheListIsEmpty) {
    testing::SolutionListHarness page;
    page.loop.runUntilIdle();
    EXPECT_EQ(page.list->numberOfSections(), 0);
    EXPECT_EQ(page.adapter->reportedRowSize(), (Size{page.list->bounds().width(), 259}));
}

TEST(SolutionListAdapter, EachSectionIsOneCardWithTheBlockStyleOfItsRows) {
    PangoTextEngine::install();
    testing::SolutionListHarness page;
    // Narrows the harness's 358-point list before any rows are shown; the rows are expected to
    // take up the new width of 343.
    page.list->setFrame(Rect{{16, 60}, {343, 752}});
    auto plot = page.imagePresenter("Plot", Size{400, 200});
    page.show({std::make_shared<SolutionSectionPresenter>("Alternate form", "(x-2)(x+2)=0",
                                                          "(x - 2) (x + 2) = 0"),
               page.stepsPresenter("Solutions", "x=-2\\\\x=2"), plot});
    // The load has to be started before the picture is delivered, and the loop then runs so that
    // the list has settled before its cells are read.
    plot->loadImage();
    page.images.succeed(parabolaPlot());
    page.loop.runUntilIdle();
    using Style = BaseCell::BlockStyle;
    struct Row {
        IndexPath path;
        const char* cell;
        Style style;
        bool top;
        bool bottom;
        double height;
    };
    // The first row of a section rounds the top and the last row the bottom. The steps section has
    // a button below its text, so that text row rounds neither. A height of -1 means that the
    // height is not checked.
    const std::vector<Row> rows{
        {{0, 0}, "header", Style::default_, true, false, -1},
        {{0, 1}, "text of a two-row section", Style::withoutButton, false, true, 203},
        {{1, 0}, "header", Style::default_, true, false, -1},
        {{1, 1}, "text above a button", Style::button, false, false, 115},
        {{1, 2}, "see-steps button", Style::default_, false, true, 80},
        {{2, 0}, "header", Style::default_, true, false, -1},
        {{2, 1}, "image of a two-row section", Style::withoutButton, false, true, 203},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.path.section) + "/" + std::to_string(row.path.item) + " " +
                     row.cell);
        const auto cell = card(page, row.path);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->blockStyle, row.style);
        EXPECT_EQ(cell->shouldRoundTopEdge, row.top);
        EXPECT_EQ(cell->shouldRoundBottomEdge, row.bottom);
        EXPECT_EQ(cell->frame().width(), 343);
        if (row.height > 0) {
            EXPECT_EQ(cell->frame().height(), row.height);
        }
        // Row 1/1 expects no corners at all, row 1/2 just the two lower ones.
        EXPECT_EQ(testing::roundedCorners(*cell->contentView()),
                  (row.top ? minXMinYCorner | maxXMinYCorner : 0U) |
                      (row.bottom ? minXMaxYCorner | maxXMaxYCorner : 0U));
    }
    const auto text = std::dynamic_pointer_cast<SolutionTextCell>(page.list->cellForItem({0, 1}));
    EXPECT_EQ(text->solutionTxt->latex(), "(x-2)(x+2)=0");
    EXPECT_EQ(text->solutionTxt->fontSize(), 20);
    save(*page.window, "solution-list.png");
}

TEST(SolutionListAdapter, SharesTextsAndOnlyLoadedPictures) {
    testing::SolutionListHarness page;
    auto image = page.imagePresenter("Plot", Size{400, 200});
    page.show({page.stepsPresenter("Solution", "x=2"), image});
    page.adapter->shareClicked(1, nullptr);
    EXPECT_TRUE(page.owner->sharedImages.empty()) << "the picture has not loaded";
    page.adapter->shareClicked(0, nullptr);
    ASSERT_EQ(page.owner->sharedTexts.size(), 1u);
    EXPECT_EQ(page.owner->sharedTexts[0], (std::pair<std::string, std::string>{"Solution", "x=2"}));

    image->loadImage();
    page.images.succeed(std::make_shared<const Image>(Size{400, 200}, 1));
    page.loop.runUntilIdle();
    page.adapter->shareClicked(1, nullptr);
    ASSERT_EQ(page.owner->sharedImages.size(), 1u);
    EXPECT_EQ(page.owner->sharedImages[0].first, "Plot");
    // The page has sections 0 and 1, so the sum must stay at the one text and one picture shared
    // above.
    page.adapter->shareClicked(7, nullptr);
    EXPECT_EQ(page.owner->sharedTexts.size() + page.owner->sharedImages.size(), 2u)
        << "a section that is not there shares nothing";
}

TEST(SolutionListAdapter, HidingStepsJumpsToTheTopAndOtherChangesKeepTheOffset) {
    testing::SolutionListHarness page;
    auto steps = page.stepsPresenter("Solution", "x=2");
    page.show({std::make_shared<SolutionSectionPresenter>("A", "1", "1"),
               std::make_shared<SolutionSectionPresenter>("B", "2", "2"),
               std::make_shared<SolutionSectionPresenter>("C", "3", "3"), steps});
    page.list->setContentOffset({0, 200});
    // An update of a section must leave the offset of 200 alone; hiding the steps of section 3,
    // the same presenter, must bring it to 0.
    page.adapter->sectionDidChange(*steps, SectionChange::updated);
    EXPECT_EQ(page.list->contentOffset().y, 200);
    page.adapter->hideStepsClicked(3);
    EXPECT_EQ(page.list->contentOffset().y, 0);
    // The button is the section's last row entity, and hiding the steps must also put it back to
    // collapsed.
    const auto button = rowEntity<SeeStepsButtonEntity>(steps->entities().back());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->state, SeeStepsButtonEntity::State::collapsed);
}

} // namespace
} // namespace velmora
