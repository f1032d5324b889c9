/*
 * Checks the size rules, placement, drawing and focus requests of the viewfinder frame. Each test
 * builds the view in a window of a chosen screen size, changes the frame through the resize calls
 * or a drag on its corner handle, and reads back the laid-out result. On phones a size out of
 * range is refused and the old one stays, while on tablets it is clamped. Focus requests go to a
 * recording delegate, and those of the tablet calls are delayed, so the tests advance the main
 * loop before counting them.
 */
#include "Velmora/Capture/FinderView.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Device.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/graphics/ViewRenderer.hpp"
#include "system/ui/testing/TouchDriver.hpp"

#include <chrono>
#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace sys::ui;
using namespace std::chrono_literals;

class FocusRecorder : public FinderViewDelegate {
public:
    void focusCameraWithPoint(Point point) override { points.push_back(point); }
    std::vector<Point> points;
};

class FinderViewTest : public ::testing::Test {
protected:
    // The main screen is shared by the whole test process, so a tablet test must not leave its
    // layout to the next one.
    void TearDown() override { Screen::main().usePhoneLayout(); }

    // A viewfinder filling a window of the main screen's size.
    std::shared_ptr<FinderView> finderOn(Size screen, bool tablet) {
        // The screen is set up before the viewfinder is loaded, so the view is built under the
        // layout and size being tested.
        if (tablet) {
            Screen::main().useTabletLayout();
        } else {
            Screen::main().usePhoneLayout();
        }
        Screen::main().setSize(screen);
        window = make<Window>(Rect{{0, 0}, screen});
        auto finder = FinderView::fromNib();
        finder->setFrame(window->bounds());
        finder->delegate = focus;
        window->addSubview(finder);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        return finder;
    }

    sys::TestMainLoop loop;
    std::shared_ptr<Window> window;
    // The fixture owns the recorder, as the viewfinder holds its delegate weakly and would
    // otherwise lose it.
    std::shared_ptr<FocusRecorder> focus = std::make_shared<FocusRecorder>();
};

TEST_F(FinderViewTest, PhoneSizesOutOfRangeAreRefusedPerAxisAndTheWidthIsRounded) {
    auto finder = finderOn({375, 667}, false);
    // On a screen 375 wide the largest frame is 32 narrower, 343, and half as high as that, 171.5.
    EXPECT_EQ(finder->maxViewFinderWidth, 343);
    EXPECT_EQ(finder->maxViewFinderHeight, 171.5);
    struct Case {
        double width, height;
        bool taken;
        double shownWidth, shownHeight;
    };
    // The rows build on one another, because a refused axis keeps its size from the row before.
    // 344 × 100 is too wide, so the width stays 343 while the height becomes 100. A width of 120.4
    // rounds to 120 and 120.5 to 121. The last row rounds to the 121 already set and changes
    // nothing, so the call returns false.
    const std::vector<Case> cases{
        {343, 171.5, true, 343, 171.5},    {344, 100, true, 343, 100},
        {59.9, 59.9, false, 343, 100},     {60, 60, true, 60, 60},
        {120.4, 80.25, true, 120, 80.25},  {120.5, 171.6, true, 121, 80.25},
        {120.6, 80.25, false, 121, 80.25},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(finder->resizeFinder(c.width, c.height), c.taken) << c.width << " × " << c.height;
        finder->layoutIfNeeded();
        EXPECT_EQ(finder->equationViewFinder->frame().size, (Size{c.shownWidth, c.shownHeight}))
            << c.width << " × " << c.height;
    }
    finder->fitWidth(true, -50);
    finder->fitHeight(-50);
    EXPECT_EQ(finder->viewFinderWidth, 121) << "the tablet rules do nothing on phones";
    // Waits longer than the delay of the tablet calls, so a focus request wrongly scheduled on a
    // phone would show up here.
    loop.advance(200ms);
    EXPECT_TRUE(focus->points.empty());
}

TEST_F(FinderViewTest, DraggingTheHandleResizesAroundTheCentreAndFocusesOnlyOnAChange) {
    auto finder = finderOn({375, 667}, false);
    finder->resizeFinder(200, 100);
    window->layoutIfNeeded();
    const Point centre{finder->equationViewFinder->frame().midX(),
                       finder->equationViewFinder->frame().midY()};
    // The frame grows on both sides of a fixed centre, so it changes by twice the drag: 20 across
    // and 10 down turn 200 × 100 into 240 × 120.
    ASSERT_TRUE(sys::ui::testing::pan(*finder->rightBottomButton, Point{20, 10}, 4));
    window->layoutIfNeeded();
    EXPECT_EQ(finder->equationViewFinder->frame().size, (Size{240, 120}));
    EXPECT_EQ(finder->equationViewFinder->frame().midX(), centre.x);
    ASSERT_FALSE(focus->points.empty());
    EXPECT_EQ(focus->points.back(), centre);

    focus->points.clear();
    // Puts the frame at its largest size first, so every step of the outward drag is refused on
    // both axes.
    finder->resizeFinder(343, 171.5);
    window->layoutIfNeeded();
    ASSERT_TRUE(sys::ui::testing::pan(*finder->rightBottomButton, Point{30, 30}, 3));
    EXPECT_TRUE(focus->points.empty()) << "a drag past both limits changes nothing";
}

TEST_F(FinderViewTest, PhoneFrameCentreFollowsTheScreenHeight) {
    struct Case {
        double height;
        double centre;
    };
    // 375 wide: the largest frame is 171.5 high.
    const std::vector<Case> cases{
        {480, 171.5 * 0.5 + 50}, {568, 190}, {812, 171.5 * 0.5 + 200}, {667, 222}};
    for (const auto& c : cases) {
        auto finder = finderOn({375, c.height}, false);
        // Two heights are tried to show that resizing leaves the centre where it is.
        for (const double height : {60.0, 150.0}) {
            finder->resizeFinder(200, height);
            finder->layoutIfNeeded();
            EXPECT_EQ(finder->equationViewFinder->frame().midY(), c.centre) << c.height;
        }
    }
}

TEST_F(FinderViewTest, TabletSizesAreClampedAndFocusFollowsAfterATenthOfASecond) {
    auto finder = finderOn({820, 1180}, true);
    EXPECT_EQ(finder->MIN_VIEWFINDER, 60);
    struct Case {
        double widthInset, heightInset;
        double width, height;
    };
    // The inset is taken off both sides, and each row starts from the sizes the one before left.
    // -1000 runs into the limits of 622 and 300, 1000 falls to the minimum of 60, and -10 then
    // gives 60 + 20 = 80.
    const std::vector<Case> cases{
        {-1000, -1000, 820 - 198, 300}, {1000, 1000, 60, 60}, {-10, -10, 80, 80}};
    for (const auto& c : cases) {
        finder->fitWidth(false, c.widthInset);
        finder->fitHeight(c.heightInset);
        EXPECT_EQ(finder->viewFinderWidth, c.width);
        EXPECT_EQ(finder->viewFinderHeight, c.height);
    }
    // Lets the requests scheduled by the rows above arrive before they are cleared, so they are
    // not counted below.
    loop.advance(200ms);
    focus->points.clear();
    finder->fitWidth(false, 0);
    loop.advance(200ms);
    EXPECT_TRUE(focus->points.empty()) << "unchanged and not forced";
    finder->fitWidth(true, 0);
    // Half the delay must bring nothing; the next 60 milliseconds take the total to 110, just past
    // a tenth of a second.
    loop.advance(50ms);
    EXPECT_TRUE(focus->points.empty());
    loop.advance(60ms);
    EXPECT_EQ(focus->points.size(), 1u) << "forced: set again and refocused";

    finder->setFrame(Rect{{0, 0}, {200, 1180}}); // the limit, 2, lies below the minimum
    finder->viewFinderWidth = 100;
    // 100 less twice 10 is 80, above the limit of 2. Further down, 100 less twice 49.5 is 1, below
    // the limit, and gives 60 although that is more than the limit itself.
    finder->fitWidth(false, 10);
    EXPECT_EQ(finder->viewFinderWidth, 2) << "at or above the limit gives the limit";
    finder->viewFinderWidth = 100;
    finder->fitWidth(false, 49.5);
    EXPECT_EQ(finder->viewFinderWidth, 60) << "below the limit gives the minimum";
    EXPECT_TRUE(finder->centeredVertically);
}

// The frame shows the same green L at each of its four corners, just outside its edges.
TEST_F(FinderViewTest, EveryCornerOfTheFrameCarriesTheSameMark) {
    auto finder = finderOn({390, 844}, false);
    const Rect frame = finder->equationViewFinder->frame();
    // Drawn at a scale of 1, so a point in the window is also a pixel position.
    const Image drawn = render(*window, 1);
    const auto width = static_cast<std::size_t>(drawn.pixelWidth());
    const auto green = [&](Point at) {
        const std::size_t offset =
            (static_cast<std::size_t>(at.y) * width + static_cast<std::size_t>(at.x)) * 4;
        const auto* p = drawn.pixels().data() + offset;
        return p[1] > 150 && p[0] < 80 && p[2] < 150;
    };
    struct Corner {
        Point at;
        double dx, dy; // towards the frame's inside
    };
    const std::vector<Corner> corners{{{frame.minX(), frame.minY()}, 1, 1},
                                      {{frame.maxX(), frame.minY()}, -1, 1},
                                      {{frame.minX(), frame.maxY()}, 1, -1},
                                      {{frame.maxX(), frame.maxY()}, -1, -1}};
    // The two arms are sampled 2 points outside the edges and 10 along them. For the top left
    // corner at (x, y) these are (x - 2, y + 10) and (x + 10, y - 2), while (x + 10, y + 10)
    // inside must not be green.
    for (const auto& [at, dx, dy] : corners) {
        const Point alongSide{at.x - dx * 2, at.y + dy * 10};
        const Point alongTopOrBottom{at.x + dx * 10, at.y - dy * 2};
        const Point inside{at.x + dx * 10, at.y + dy * 10};
        EXPECT_TRUE(green(alongSide)) << at.x << "," << at.y;
        EXPECT_TRUE(green(alongTopOrBottom)) << at.x << "," << at.y;
        EXPECT_FALSE(green(inside)) << at.x << "," << at.y << ": an L, not a block";
    }
    for (const auto& mark :
         std::vector<std::shared_ptr<View>>{finder->leftTopMark, finder->leftBottomMark,
                                            finder->rightTopButton, finder->rightBottomButton}) {
        EXPECT_EQ(mark->frame().size, (Size{22, 22}));
    }
}

} // namespace
} // namespace velmora
