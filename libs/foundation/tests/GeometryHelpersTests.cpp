/*
 * Pins down the numbers behind pixel rounding, rectangle helpers and arithmetic between points,
 * sizes and pairs. Rounding depends on the main screen's scale, which is shared by the whole
 * process, so tests set it before they round and the fixture puts it back afterwards. Expected
 * values are exact except where a third of a point is involved.
 */
#include "libs/foundation/GeometryHelpers.hpp"
#include "libs/foundation/TwoDimensionalElement.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Screen.hpp"

#include <chrono>
#include <future>
#include <gtest/gtest.h>

namespace tamblin {
namespace {

using namespace two_dimensional_operators;
using sys::RoundingRule;
using sys::ui::Point;
using sys::ui::Rect;
using sys::ui::Size;

class GeometryHelpers : public ::testing::Test {
protected:
    // Restores scale 3 even after a failed expectation, so the next test does not inherit another
    // scale.
    void TearDown() override { sys::ui::Screen::main().setScale(3); }
};

TEST_F(GeometryHelpers, RoundsToThePixelGridOfTheMainScreen) {
    sys::ui::Screen::main().setScale(3);
    // 10.2 points are 30.6 pixels at scale 3, which round to 31 and come back as 31/3.
    EXPECT_DOUBLE_EQ(pixelRounded(10.2, RoundingRule::toNearestOrAwayFromZero), 31.0 / 3);
    sys::ui::Screen::main().setScale(2);
    EXPECT_EQ(pixelRounded(0.25, RoundingRule::up), 0.5);
    EXPECT_EQ(pixelRounded(0.25, RoundingRule::down), 0);
    EXPECT_EQ(pixelRounded(-0.25, RoundingRule::awayFromZero), -0.5);
    // At scale 2 the edges are 0.4, 0.6, 20.52 and 9.48 pixels, rounded to 0, 1, 21 and 9, then
    // halved.
    Rect rect{{0.2, 0.3}, {10.26, 4.74}};
    pixelRound(rect, RoundingRule::toNearestOrAwayFromZero);
    EXPECT_EQ(rect, (Rect{{0, 0.5}, {10.5, 4.5}}));
    EXPECT_EQ(scaled(Size{2, 3}), (Size{4, 6}));
    EXPECT_EQ(scaled(Size{2, 3}, 0.5), (Size{1, 1.5}));
}

TEST_F(GeometryHelpers, PixelRoundingOffTheMainThreadReadsTheScaleOnTheMainThread) {
    sys::TestMainLoop loop;
    sys::ui::Screen::main().setScale(2);
    auto rounded =
        std::async(std::launch::async, [] { return pixelRounded(0.25, RoundingRule::up); });
    // The loop has to keep running while the worker waits for the scale; blocking in get here
    // would leave both threads waiting.
    loop.runUntil(
        [&] { return rounded.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    EXPECT_EQ(rounded.get(), 0.5);
}

TEST_F(GeometryHelpers, RectangleEdgesCentresAndRelativeInsets) {
    // A negative width is added as it stands: 10 + -4 = 6, not the 10 a normalised rectangle would
    // give.
    EXPECT_EQ(right(Rect{{10, 0}, {-4, 1}}), 6);
    EXPECT_EQ(bottom(Rect{{0, 2}, {1, 3}}), 5);
    EXPECT_EQ(center(Rect{{10, 0}, {-4, 2}}), (Point{8, 1}));
    // Both fractions are taken of 40, not of the width 100: insets of 4 and 10 leave 92 by 20.
    EXPECT_EQ(insetBy(Rect{{0, 0}, {100, 40}}, 0.1, 0.25), (Rect{{4, 10}, {92, 20}}));
    // Insets of 6 on both sides exceed the width of 10, so the result is the null rectangle.
    EXPECT_TRUE(insetBy(Rect{{0, 0}, {10, 10}}, 0.6, 0).isNull());
    EXPECT_EQ(makeRect(Size{10, 20}, Point{0, 0}), (Rect{{-5, -10}, {10, 20}}));
    EXPECT_EQ(squareSize(4), (Size{4, 4}));
    EXPECT_EQ(description(Size{375, 667}), "375.0x667.0");
    EXPECT_EQ(description(Size{}), "0.0x0.0");
    EXPECT_EQ(description(Size{0.5, 1e20}), "0.5x1e+20");
}

TEST_F(GeometryHelpers, PointsAndSizesWorkAsPairs) {
    const Point point{6, 4};
    const Size size{10, 20};
    const std::pair<double, double> pair{2, 4};
    EXPECT_EQ(point / pair, (Point{3, 1}));
    EXPECT_EQ(point + size, (Point{16, 24}));
    EXPECT_EQ(size - point, (Size{4, 16}));
    EXPECT_EQ(2.0 * point, (Point{12, 8}));
    EXPECT_EQ(point - 1.0, (Point{5, 3}));
    EXPECT_EQ(pair + size, (Size{12, 24}));
    Size changed{};
    TwoDimensionalElement<Size>::second(changed) = 7;
    EXPECT_EQ(changed, (Size{0, 7}));
    EXPECT_EQ(makeTwoDimensional<Point>(0, 0), Point{});
}

} // namespace
} // namespace tamblin
