#include "system/ui/graphics/DrawingContext.hpp"

#include <array>
#include <cstdint>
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

// An image of `width` × `height` pixels whose straight R, G, B, A bytes `pixel(x, y)` gives.
template <class Pixel>
Image imageOf(int width, int height, Pixel pixel) {
    ImagePixels bytes;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (const int byte : pixel(x, y)) {
                bytes.push_back(static_cast<std::uint8_t>(byte));
            }
        }
    }
    return Image(Size{double(width), double(height)}, 1, ImageOrientation::up, std::move(bytes));
}

// The image drawn pixel for pixel into a new image: its colours go through Cairo's
// premultiplied words and back.
Image drawnAgain(const Image& image) {
    return ImageRenderer(image.size(), 1).image([&](DrawingContext& context) {
        context.drawImage(image, Rect{{0, 0}, image.size()});
    });
}

// Every colour at every alpha, 256 pixels of all kinds to a row: premultiplied with rounding,
// then divided by the alpha with rounding, exactly as integer division does it.
TEST(ImageRendererTests, PremultipliesAndDividesEveryColourAtEveryAlphaExactly) {
    const auto straight = [](int alpha, int colour) {
        return Rgba{colour, 255 - colour, colour / 2, alpha};
    };
    const Image image = imageOf(256, 256, straight);
    const Image drawn = drawnAgain(image);
    ASSERT_EQ(drawn.pixels().size(), image.pixels().size());
    for (int alpha = 0; alpha < 256; ++alpha) {
        for (int colour = 0; colour < 256; ++colour) {
            Rgba expected{0, 0, 0, alpha};
            for (int c = 0; c < 3; ++c) {
                const int premultiplied = (straight(alpha, colour)[c] * alpha + 127) / 255;
                expected[c] = alpha == 0 ? 0 : (premultiplied * 255 + alpha / 2) / alpha;
            }
            ASSERT_EQ(pixelAt(drawn, alpha, colour), expected)
                << "alpha " << alpha << ", colour " << colour;
        }
    }
}

// Opaque rows with a single translucent pixel, at every place of the first 64: wherever it is,
// its row is divided by the alpha and the opaque pixels around it keep their colours.
TEST(ImageRendererTests, FindsALoneTranslucentPixelAnywhereInItsRow) {
    const Image image = imageOf(64, 64, [](int x, int y) {
        return x == y ? Rgba{255, 0, 255, 128} : Rgba{10, 20, 30, 255};
    });
    const Image drawn = drawnAgain(image);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            ASSERT_EQ(pixelAt(drawn, x, y), pixelAt(image, x, y)) << x << ", " << y;
        }
    }
}

} // namespace
} // namespace sys::ui

namespace sys::ui {
namespace {

// A round cap reaches past the end of the line by half the width; a butt cap stops at it.
TEST(ImageRendererTests, StrokesFollowTheirPathsLineCap) {
    const auto endOfLine = [](LineCap cap) {
        const Image image = ImageRenderer(Size{20, 20}, 1).image([cap](DrawingContext& context) {
            BezierPath line;
            line.moveTo({4, 10});
            line.lineTo({12, 10});
            line.setLineCapStyle(cap);
            line.setLineJoinStyle(LineJoin::round);
            line.setMiterLimit(4);
            context.stroke(line, Color::black(), 6);
        });
        return pixelAt(image, 13, 10)[3];
    };
    EXPECT_EQ(endOfLine(LineCap::butt), 0);
    EXPECT_GT(endOfLine(LineCap::round), 200);
    EXPECT_GT(endOfLine(LineCap::square), 200);
}

} // namespace
} // namespace sys::ui
