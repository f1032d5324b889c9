#include "system/ui/graphics/DrawingContext.hpp"

#include <array>
#include <gtest/gtest.h>

namespace sys::ui {
namespace {

using Rgba = std::array<int, 4>;

Rgba pixelAt(const Image& image, int x, int y) {
    const auto* p =
        image.pixels().data() + (static_cast<std::size_t>(y) * image.pixelWidth() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Cairo draws premultiplied words; the image must come out as straight R, G, B, A bytes, in
// rows all opaque, rows with one translucent pixel at the very end and rows of every kind.
TEST(ImageRendererTests, HandsOverStraightRgbaRows) {
    constexpr int alphas[] = {1, 2, 127, 128, 200, 254, 255, 0};
    const Image image = ImageRenderer(Size{8, 3}, 1).image([&](DrawingContext& context) {
        const auto dot = [&](int x, int y, const Color& color) {
            context.fill(BezierPath::rect(Rect{{double(x), double(y)}, {1, 1}}), color);
        };
        for (int x = 0; x < 8; ++x) {
            dot(x, 0, Color::sRGB(0.2, 0.4, 0.6, 1));
            dot(x, 2, Color::sRGB(1, 0, 1, alphas[x] / 255.0));
        }
        dot(7, 1, Color::sRGB(0, 1, 1, 1 / 255.0));
    });
    ASSERT_EQ(image.pixels().size(), 8u * 3 * 4);
    constexpr Rgba clear{0, 0, 0, 0};
    for (int x = 0; x < 8; ++x) {
        SCOPED_TRACE(x);
        const Rgba lastOnly = x == 7 ? Rgba{0, 255, 255, 1} : clear;
        const Rgba magenta = alphas[x] == 0 ? clear : Rgba{255, 0, 255, alphas[x]};
        EXPECT_EQ(pixelAt(image, x, 0), (Rgba{51, 102, 153, 255}));
        EXPECT_EQ(pixelAt(image, x, 1), lastOnly);
        EXPECT_EQ(pixelAt(image, x, 2), magenta);
    }
}

} // namespace
} // namespace sys::ui
