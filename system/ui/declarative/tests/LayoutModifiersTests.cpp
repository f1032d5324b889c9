/*
 * Shows a small declarative view tree in a 300 by 500 window and checks where the built views land
 * and what gets drawn. The tests share one path: show() hosts the body and pumps the main loop,
 * views are then found by accessibility identifier, and their bounds are converted to window
 * coordinates for comparison with worked-out rectangles. Where a frame alone proves too little, as
 * with clipping, ink or dimming, the window is rendered at scale 1 and single pixels are read.
 * Modifier order matters throughout, since wrapping modifiers are reached through superview().
 */
#include "system/runtime/MainLoop.hpp"
#include "system/ui/ActivityIndicatorView.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/TextField.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/declarative/HostingController.hpp"
#include "system/ui/graphics/ViewRenderer.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <array>
#include <gtest/gtest.h>

namespace sys::ui::declarative {
namespace {

using namespace sys::ui::testing;
using V = ViewValue;

// Frames, padding, clipping, overlays and safe areas, read from the built views and the picture.
class LayoutModifiersTests : public ::testing::Test {
protected:
    // Insets go on the window before the controller does, and the pump comes last, so frames read
    // after show() belong to a finished layout. Each call replaces `window`, so later lookups see
    // only the newest tree.
    void show(HostingController::Body body, EdgeInsets safeArea = {}) {
        window = make<Window>(Rect{{0, 0}, {300, 500}});
        window->setWindowSafeAreaInsets(safeArea);
        window->setRootViewController(make<HostingController>(std::move(body)));
        window->makeKeyAndVisible();
        pump();
    }
    // The application object is shared between tests, so its windows are removed here rather than
    // left for the next test.
    void TearDown() override { Application::shared().removeAllWindows(); }

    // The view's frame in the window.
    Rect inWindow(const std::shared_ptr<View>& view) const {
        return view->convert(view->bounds(), window.get());
    }
    // The RGBA pixel of the picture at a point of the window.
    static std::array<int, 4> pixel(const Image& picture, Point at) {
        // Rows are taken as tightly packed, four bytes to a pixel, and coordinates are truncated.
        // In the 300-wide picture, {20, 22} gives (22 * 300 + 20) * 4 = 26480. This holds only for
        // a picture rendered at scale 1, and the point must lie inside it, as nothing checks the
        // range.
        const auto width = static_cast<std::size_t>(picture.size().width);
        const std::size_t offset =
            (static_cast<std::size_t>(at.y) * width + static_cast<std::size_t>(at.x)) * 4;
        const auto bytes = picture.pixels();
        return {bytes[offset], bytes[offset + 1], bytes[offset + 2], bytes[offset + 3]};
    }

    sys::TestMainLoop loop;
    std::shared_ptr<Window> window;
};

TEST_F(LayoutModifiersTests, PaddingAfterABackgroundLiesOutsideItAndTheClipRoundsTheField) {
    State<std::string> text;
    // Modifiers apply from the inside out: the inset of 8 is inside the background, while the
    // horizontal padding comes after the frame and so stays uncoloured. Moving either one changes
    // the numbers below. The spacer takes the remaining height and keeps the field at the top, y =
    // 0.
    show([=] {
        return V::vstack({V::textField("Find", text.binding())
                              .accessibilityIdentifier("field")
                              .padding(8)
                              .background(Color::sRGB(1, 0, 0, 1))
                              .cornerRadius(8)
                              .frame({.height = 44})
                              .padding(Edges::horizontal()),
                          V::spacer()});
    });
    const auto field = find<TextField>(window, "field");
    ASSERT_NE(field, nullptr);
    // The field with its inset of 8 and background fills the 44-point frame; the outer padding
    // is only on the leading and trailing edges, outside the background.
    const Rect field8 = inWindow(field->superview()); // the wrapper the background is on
    EXPECT_EQ(field->superview()->backgroundColor(), Color::sRGB(1, 0, 0, 1));
    // The outer padding is 16 a side, so the width is 300 - 32 = 268. The inset then takes 8 from
    // every side: x is 16 + 8 = 24, the width 268 - 16 = 252 and the height 44 - 16 = 28.
    EXPECT_EQ(field8, (Rect{{16, 0}, {268, 44}}));
    EXPECT_EQ(inWindow(field), (Rect{{24, 8}, {252, 28}}));
    EXPECT_EQ(field->superview()->layer()->cornerRadius(), 8);

    const Image picture = render(*window, 1);
    EXPECT_EQ(pixel(picture, {20, 22}), (std::array<int, 4>{255, 0, 0, 255})) << "inside the inset";
    // Equal red and green channels rule out the background's pure red without fixing which grey or
    // white is behind it.
    EXPECT_EQ(pixel(picture, {8, 22})[0], pixel(picture, {8, 22})[1]) << "the padding is not red";
    EXPECT_NE(pixel(picture, {16, 0}), (std::array<int, 4>{255, 0, 0, 255}))
        << "the corner is clipped";
}

TEST_F(LayoutModifiersTests, AnOverlayTakesItsSizeInTheMiddleOfItsViewOrFillsIt) {
    // Both overlays hold the same spinner. Only the second gets a frame with infinite maximums,
    // which grows to the size offered, so the difference between the two results comes from that
    // frame.
    show([] {
        return V::vstack(
            {V::text("Base").frame(200, 100).accessibilityIdentifier("base").overlay(
                 V::progressView().accessibilityIdentifier("small")),
             V::text("Other").frame(200, 100).accessibilityIdentifier("other").overlay(
                 V::progressView()
                     .accessibilityIdentifier("filled")
                     .frame({.maxWidth = Frame::infinity, .maxHeight = Frame::infinity})
                     .background(Color::black()))});
    });
    const Rect base = inWindow(findView(window, "base"));
    EXPECT_EQ(inWindow(findView(window, "small")),
              (Rect{{base.midX() - 10, base.midY() - 10}, {20, 20}}))
        << "a spinner at its own size in the middle";
    // The identifier is set before the frame and background, so it names the spinner itself, and
    // its superview is the view that carries the frame.
    const auto filled = findView(window, "filled");
    const Rect other = inWindow(findView(window, "other"));
    EXPECT_EQ(inWindow(filled->superview()), other) << "the frame fills the view it overlays";
    EXPECT_EQ(inWindow(filled), (Rect{{other.midX() - 10, other.midY() - 10}, {20, 20}}))
        << "the spinner in the middle of its frame";
}

TEST_F(LayoutModifiersTests, ALoneRootTextSitsInTheMiddleOfTheSafeAreaAndAFormFillsIt) {
    // In the order top, leading, bottom, trailing, these leave 300 - 10 - 20 = 270 by 500 - 40 -
    // 30 = 430. The unequal sides put the middle at {145, 255} and not at the window's {150, 250},
    // so centring in the wrong area would show.
    const EdgeInsets safe{40, 10, 30, 20};
    const Rect safeArea{{10, 40}, {270, 430}};
    show([] { return V::text("Nothing here yet").accessibilityIdentifier("lone"); }, safe);
    const Rect text = inWindow(findView(window, "lone"));
    EXPECT_LT(text.width(), 200);
    EXPECT_LT(text.height(), 40);
    EXPECT_DOUBLE_EQ(text.midX(), safeArea.midX());
    EXPECT_DOUBLE_EQ(text.midY(), safeArea.midY());
    // The ink (the black text on the white screen) lies on both sides of the middle, none of it
    // near the leading edge.
    const Image picture = render(*window, 1);
    // Scans the text's rows in steps of one point, from `from` up to but not including `to`, and
    // stops at the first pixel whose red is below 128.
    const auto inked = [&](double from, double to) {
        for (double x = from; x < to; ++x) {
            for (double y = text.minY(); y < text.maxY(); ++y) {
                if (pixel(picture, {x, y})[0] < 128) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_FALSE(inked(0, text.minX()));
    EXPECT_TRUE(inked(text.minX(), safeArea.midX()));
    EXPECT_TRUE(inked(safeArea.midX(), text.maxX()));

    show([] { return V::form({V::text("Row")}).accessibilityIdentifier("form"); }, safe);
    EXPECT_EQ(inWindow(findView(window, "form")), safeArea);
}

TEST_F(LayoutModifiersTests, AViewThatIgnoresTheSafeAreaReachesTheScreensEdges) {
    const EdgeInsets safe{40, 10, 30, 20};
    struct Case {
        const char* name;
        bool ignores;
        Rect expected;
    };
    // Each round builds a fresh window, so the two cases share no views.
    for (const Case& c : {Case{"ignoring", true, Rect{{0, 0}, {300, 500}}},
                          Case{"within", false, Rect{{10, 40}, {270, 430}}}}) {
        SCOPED_TRACE(c.name);
        // The flag is copied into the body, because the controller keeps the body and may run it
        // again, and it should not depend on the loop's `c`.
        show(
            [ignores = c.ignores] {
                V layer = V::progressView()
                              .foregroundColor(Color::white())
                              .frame({.maxWidth = Frame::infinity, .maxHeight = Frame::infinity})
                              .background(Color::sRGB(0, 0, 0, 0.75));
                if (ignores) {
                    layer = std::move(layer).ignoresSafeArea();
                }
                return V::form({V::text("Row")})
                    .overlay(V::vstack({std::move(layer)}).accessibilityIdentifier("overlay"));
            },
            safe);
        const auto overlay = findView(window, "overlay");
        ASSERT_NE(overlay, nullptr);
        const auto layer = overlay->subviews().front();
        EXPECT_EQ(inWindow(layer), c.expected);
        const auto spinner =
            std::dynamic_pointer_cast<ActivityIndicatorView>(layer->subviews().front());
        ASSERT_NE(spinner, nullptr);
        EXPECT_EQ(spinner->color(), Color::white());
        EXPECT_EQ(inWindow(spinner).size, (Size{20, 20}));

        const Image picture = render(*window, 1);
        // {2, 2} lies outside the safe area. Black at 0.75 over white leaves red near 255 * 0.25 =
        // 64, under the limit of 100, while an uncovered corner fails one half of the condition or
        // the other.
        const std::array<int, 4> corner = pixel(picture, {2, 2});
        EXPECT_EQ(corner[3] > 150 && corner[0] < 100, c.ignores) << "dimmed under the safe area";
        Application::shared().removeAllWindows();
    }

    // A padded text as the root takes its padding around it, in the middle of the whole screen.
    show(
        [] {
            return V::text("Edge").accessibilityIdentifier("edge").padding(10).ignoresSafeArea();
        },
        safe);
    const auto text = findView(window, "edge");
    // A negative inset grows the rectangle, so the wrapper must reach exactly 10 points past the
    // text on all four sides.
    EXPECT_EQ(inWindow(text->superview()), inWindow(text).insetBy(-10, -10));
    EXPECT_NEAR(inWindow(text).midX(), 150, 0.01)
        << "in the middle of the screen, not of its safe area";
    EXPECT_NEAR(inWindow(text).midY(), 250, 0.01);
}

} // namespace
} // namespace sys::ui::declarative
