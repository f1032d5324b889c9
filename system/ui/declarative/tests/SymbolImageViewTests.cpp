/*
 * Draws named symbols through hosted image views and checks their size, colour and ink in a
 * rendered picture. show() lays the host out in a 200 by 200 window without safe area insets; the
 * pixel helpers then work in a view's own coordinates, so the test need not know where the row
 * places each symbol.
 */
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/declarative/HostingController.hpp"
#include "system/ui/declarative/SymbolImageView.hpp"
#include "system/ui/graphics/ViewRenderer.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <array>
#include <gtest/gtest.h>

namespace sys::ui::declarative {
namespace {

using namespace sys::ui::testing;
using V = ViewValue;

class SymbolImageViewTests : public ::testing::Test {
protected:
    void show(const std::shared_ptr<HostingController>& host) {
        window = make<Window>(Rect{{0, 0}, {200, 200}});
        window->setWindowSafeAreaInsets(EdgeInsets{});
        window->setRootViewController(host);
        window->makeKeyAndVisible();
        pump();
    }
    // The RGBA pixel of the picture at a point of `view`.
    static std::array<int, 4> pixel(const Image& picture, const View& view, Point point) {
        const Point at = view.convert(point, view.window().get());
        const auto width = static_cast<std::size_t>(picture.size().width);
        const std::size_t offset =
            (static_cast<std::size_t>(at.y) * width + static_cast<std::size_t>(at.x)) * 4;
        const auto bytes = picture.pixels();
        return {bytes[offset], bytes[offset + 1], bytes[offset + 2], bytes[offset + 3]};
    }
    // How many pixels of the view's frame have ink: any colour but the screen's white.
    static int inked(const Image& picture, const View& view) {
        int count = 0;
        const Rect bounds = view.bounds();
        for (double y = 0; y < bounds.height(); ++y) {
            for (double x = 0; x < bounds.width(); ++x) {
                count += pixel(picture, view, Point{x, y}) != white ? 1 : 0;
            }
        }
        return count;
    }
    static constexpr std::array<int, 4> white{255, 255, 255, 255};
    void TearDown() override { Application::shared().removeAllWindows(); }

    sys::TestMainLoop loop;
    std::shared_ptr<Window> window;
};

TEST_F(SymbolImageViewTests, KnownSymbolsDrawInTheirColourAtTheirFrameAndUnknownOnesDrawNothing) {
    const Color yellow = Color::sRGB(1, 0.8, 0, 1);
    auto host = make<HostingController>([=] {
        // An image without an identifier of its own is found by its symbol name. The checkmark has
        // no frame, which leaves its natural size to be checked.
        return V::hstack({
            V::systemImage("star.fill").foregroundColor(yellow).frame(48, 48),
            V::systemImage("star").frame(48, 48).accessibilityIdentifier("empty"),
            V::systemImage("no.such.symbol").frame(48, 48),
            V::systemImage("checkmark"),
        });
    });
    show(host);
    const auto filled = findView(window, "star.fill");
    const auto empty = findView(window, "empty");
    const auto unknown = findView(window, "no.such.symbol");
    const auto check = findView(window, "checkmark");
    // The unknown symbol must still produce a view, and all four pointers are dereferenced below,
    // so a missing one ends the test here and prints the tree.
    ASSERT_TRUE(filled && empty && unknown && check) << viewTree(*window);
    EXPECT_EQ(filled->bounds().size, (Size{48, 48}));
    EXPECT_GT(check->bounds().width(), 10) << "as large as a line of the default font";
    EXPECT_FALSE(SymbolImageView::isKnown("no.such.symbol"));

    const Image picture = render(*window, 1);
    // {24, 26} is just below the middle of the 48-point frame, well inside the star. Green is 0.8
    // * 255 = 204.
    EXPECT_EQ(pixel(picture, *filled, Point{24, 26}), (std::array<int, 4>{255, 204, 0, 255}))
        << "a filled star is yellow in the middle";
    EXPECT_EQ(pixel(picture, *empty, Point{24, 26}), white) << "an outline is empty inside";
    // The limits are far below the 48 * 48 = 2304 pixels of a frame: they prove that something was
    // drawn without fixing the exact outline.
    EXPECT_GT(inked(picture, *empty), 40);
    EXPECT_GT(inked(picture, *check), 10);
    EXPECT_EQ(inked(picture, *unknown), 0);
}

} // namespace
} // namespace sys::ui::declarative
