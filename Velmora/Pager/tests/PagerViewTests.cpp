// The pager's geometry: page frames, content width and page rounding with and without a custom
// slot width, eager loading in index order, and what a pager without width does.
#include "Velmora/Pager/PagerView.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace velmora {
namespace {

using namespace sys::ui;

// Builds a pager of known width and page count and checks what it lays out, asks for and reports.
// Pages is both data source and delegate and writes down the indexes it is handed, so requests and
// page changes can be compared as plain lists. The fixture joins it to a PagerView and loads that
// once; the tests then move the scroll offset by hand and read the lists straight after, with no
// main loop to run in between.
struct Pages : PagerDataSource, PagerDelegate {
    long numberOfPages() override { return count; }
    std::shared_ptr<View> pageView(long index) override {
        requested.push_back(index);
        return make<View>();
    }
    void pageDidChange(long page) override { changes.push_back(page); }

    long count = 0;
    std::vector<long> requested;
    std::vector<long> changes;
};

struct PagerFixture {
    PagerFixture(double width, long pages, std::optional<double> customWidth = std::nullopt) {
        source->count = pages;
        pager->setFrame(Rect{{0, 0}, {width, 300}});
        pager->customWidth = customWidth;
        pager->dataSource = source;
        pager->delegate = source;
        // Layout comes before the reload, so the slot width is known by the time pages are asked
        // for. The full request list of a three-page pager is {0, 1, 2}, so none of the set-up
        // steps may add a second round.
        pager->layoutIfNeeded();
        pager->reloadData();
    }

    std::vector<Rect> pageFrames() const {
        std::vector<Rect> frames;
        // These subviews are the page containers, which exist even when no page view has been
        // requested yet.
        for (const auto& page : pager->pageScrollView->subviews()) {
            frames.push_back(page->frame());
        }
        return frames;
    }

    void scrollTo(double x) { pager->pageScrollView->setContentOffset(Point{x, 0}); }

    std::shared_ptr<Pages> source = std::make_shared<Pages>();
    std::shared_ptr<PagerView> pager = make<PagerView>();
};

TEST(PagerView, PagesSitOneSlotApartAndTheOffsetRoundsToTheNearestPage) {
    PagerFixture fixture(359, 3);
    EXPECT_EQ(
        fixture.pageFrames(),
        (std::vector<Rect>{{{0, 0}, {351, 300}}, {{359, 0}, {351, 300}}, {{718, 0}, {351, 300}}}));
    // Three slots of 359. The gap of 8 counts after the last page too, which itself ends at 718 +
    // 351 = 1069.
    EXPECT_EQ(fixture.pager->pageScrollView->contentSize().width, 1077);
    EXPECT_EQ(fixture.pager->pageScrollView->frame().size.width, 359);
    EXPECT_EQ(fixture.source->requested, (std::vector<long>{0, 1, 2})) << "eager, in order";

    fixture.scrollTo(540); // 1.504 slots
    fixture.scrollTo(179); // 0.499 slots
    // Half a slot is 179.5, so one point more than the last offset is enough to change the page
    // from 0 to 1.
    fixture.scrollTo(180);
    fixture.scrollTo(200); // still page 1: no second report
    EXPECT_EQ(fixture.source->changes, (std::vector<long>{2, 0, 1}));
    EXPECT_EQ(fixture.source->requested.size(), 3u) << "a page view is asked once per reload";
}

TEST(PagerView, ACustomWidthNarrowsTheScrollViewAndTheContent) {
    PagerFixture fixture(700, 4, 343);
    // The scroll view is one page wide: the slot of 343 less the gap of 8.
    EXPECT_EQ(fixture.pager->pageScrollView->frame(), (Rect{{0, 0}, {335, 300}}));
    const auto frames = fixture.pageFrames();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[1], (Rect{{343, 0}, {335, 300}}));
    EXPECT_EQ(frames[2].origin.x, 686);
    // Four slots make 1372; the content is shorter by 357, the pager's 700 less the slot's 343.
    EXPECT_EQ(fixture.pager->pageScrollView->contentSize().width, 1015);
    fixture.scrollTo(670); // 1.953 slots
    EXPECT_EQ(fixture.source->changes, std::vector<long>{2});
}

TEST(PagerView, OverscrollIsReportedUnclampedAndNoPagesMeanNoContent) {
    PagerFixture fixture(359, 2);
    // -200 / 359 is -0.557, which rounds to -1.
    fixture.scrollTo(-200);
    EXPECT_EQ(fixture.source->changes, std::vector<long>{-1});

    PagerFixture empty(359, 0);
    EXPECT_TRUE(empty.pageFrames().empty());
    EXPECT_EQ(empty.pager->pageScrollView->contentSize().width, 0);
}

TEST(PagerView, APagerWithoutWidthLoadsNothingAndIgnoresScrolling) {
    PagerFixture fixture(0, 3);
    EXPECT_EQ(fixture.pageFrames().size(), 3u) << "the containers exist";
    EXPECT_TRUE(fixture.source->requested.empty());
    fixture.scrollTo(500);
    EXPECT_TRUE(fixture.source->changes.empty()) << "no page number from a zero-width slot";
    EXPECT_TRUE(fixture.source->requested.empty());

    // Once it has a width, scrolling past a page loads the one after it.
    fixture.pager->setFrame(Rect{{0, 0}, {300, 300}});
    fixture.pager->layoutIfNeeded();
    // 300 / 300 is page 1, and only page 2 is requested: neither the new layout nor this scroll
    // goes back for pages 0 and 1.
    fixture.scrollTo(300);
    EXPECT_EQ(fixture.source->changes, std::vector<long>{1});
    EXPECT_EQ(fixture.source->requested, std::vector<long>{2});
}

} // namespace
} // namespace velmora
