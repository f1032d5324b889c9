/*
 * Checks the image helpers on small images whose bytes can be worked out by hand. The tests look
 * at size, scale, byte count and single pixels, and at pointer identity where a helper must hand
 * back its input. The main screen's scale is shared state, so a test that depends on it sets it
 * first.
 */
#include "libs/foundation/images/ImageHelpers.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/GradientLayer.hpp"
#include "system/ui/Screen.hpp"

#include <gtest/gtest.h>

namespace tamblin {
namespace {

using sys::ui::Image;
using sys::ui::ImageOrientation;
using sys::ui::Size;

// A w × h image at scale 1 whose red channel is the column and green channel the row.
std::shared_ptr<const Image> gradientImage(std::size_t w, std::size_t h,
                                           ImageOrientation orientation = ImageOrientation::up) {
    std::vector<std::uint8_t> pixels;
    for (std::size_t y = 0; y < h; ++y) {
        for (std::size_t x = 0; x < w; ++x) {
            // One byte holds the column, so columns stay distinct up to a width of 256.
            pixels.insert(pixels.end(),
                          {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0, 255});
        }
    }
    return std::make_shared<Image>(Size{double(w), double(h)}, 1, orientation, std::move(pixels));
}

TEST(ImageHelpersTests, ResizesFittingOrFillingAtTheScreenScale) {
    sys::TestMainLoop loop;
    sys::ui::Screen::main().setScale(2);
    auto image = gradientImage(200, 100);
    EXPECT_EQ(fixedOrientation(image), image);
    // min(50 / 200, 50 / 100) = 0.25 gives 50 × 25 points, which at the screen scale of 2 are 100
    // × 50 pixels.
    auto kept = resized(image, Size{50, 50}, true);
    EXPECT_EQ(kept->size(), (Size{50, 25}));
    EXPECT_EQ(kept->scale(), 2);
    EXPECT_EQ(kept->pixels().size(), 100u * 50 * 4);
    EXPECT_EQ(resized(image, Size{50, 50}, false, 1)->size(), (Size{50, 50}));
}

TEST(ImageHelpersTests, CropsTheCentreToTheAspect) {
    auto image = gradientImage(30, 20);
    // Twenty columns shrink to ten, so the first result pixel blends columns 5 and 6.
    auto square = croppedToAspect(image, Size{10, 10});
    EXPECT_EQ(square->size(), (Size{10, 10}));
    EXPECT_EQ(square->scale(), 1);
    // The central 20 × 20 square starts at column 5: the first pixel samples near column 6.
    EXPECT_NEAR(square->pixels()[0], 5.5, 1);
    auto bare = std::make_shared<Image>(Size{30, 20}, 1);
    EXPECT_EQ(croppedToAspect(bare, Size{10, 10}), bare);
    EXPECT_EQ(croppedToAspect(image, Size{0, 10}), image);
}

TEST(ImageHelpersTests, TurnsUprightFillsAndFades) {
    // Down is a half turn, so the pixel at column 2, row 1 moves to the front.
    auto turned = gradientImage(3, 2, ImageOrientation::down);
    auto upright = fixedOrientation(turned);
    EXPECT_EQ(upright->imageOrientation(), ImageOrientation::up);
    EXPECT_EQ(upright->pixels()[0], 2) << "the last column comes first";
    EXPECT_EQ(upright->pixels()[1], 1) << "the last row comes first";

    sys::ui::Screen::main().setScale(3);
    auto red = imageWithColor(sys::ui::Color::sRGB(1, 0, 0, 1), Size{2, 1});
    EXPECT_EQ(red->scale(), 3);
    EXPECT_EQ(red->pixels().size(), 6u * 3 * 4);
    EXPECT_EQ(red->pixels()[0], 255);
    // 255 × 0.5 is 127.5, which rounds up to 128.
    auto faded = withAlpha(red, 0.5);
    EXPECT_EQ(faded->pixels()[3], 128);
    EXPECT_EQ(faded->size(), red->size());
}

TEST(ImageHelpersTests, DrawsALayerAtItsNewFrame) {
    sys::ui::Screen::main().setScale(3);
    auto gradient = sys::ui::make<sys::ui::GradientLayer>();
    // imageWithLayer replaces this frame and leaves the layer with the new one.
    gradient->setFrame(sys::ui::Rect{{15, 25}, {4, 4}});
    gradient->setColors(
        std::vector<sys::ui::Color>{sys::ui::Color::sRGB(1, 0, 0, 1), sys::ui::Color::white()});
    auto image = imageWithLayer(*gradient, Size{37, 15});
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(gradient->frame(), (sys::ui::Rect{{0, 0}, {37, 15}}));
    EXPECT_EQ(image->size(), (Size{37, 15}));
    EXPECT_EQ(image->scale(), 1);
    ASSERT_EQ(image->pixels().size(), 37u * 15 * 4);
    // The four RGBA bytes at a column and row; a row is 37 pixels long because the image has scale
    // 1, whatever the screen's scale.
    const auto at = [&image](std::size_t x, std::size_t y) {
        return std::vector<int>(image->pixels().begin() + static_cast<long>((y * 37 + x) * 4),
                                image->pixels().begin() + static_cast<long>((y * 37 + x) * 4 + 4));
    };
    // Top to bottom, red to white, over the whole new size.
    EXPECT_GT(at(36, 0)[0], 250);
    EXPECT_LT(at(36, 0)[1], 20);
    EXPECT_GT(at(0, 14)[1], 230);
    EXPECT_EQ(imageWithLayer(*gradient, Size{0, 15}), nullptr);
}

TEST(ImageHelpersTests, PixelsShortOfTheSizeDrawAsTransparent) {
    for (auto orientation : {ImageOrientation::up, ImageOrientation::left}) {
        // Twelve bytes make 3 pixels where 4 × 4 needs 64 bytes. They are not empty, so
        // croppedToAspect goes on to draw instead of returning its input.
        auto broken =
            std::make_shared<Image>(Size{4, 4}, 1, orientation, std::vector<std::uint8_t>(12, 255));
        EXPECT_FALSE(resized(broken, Size{2, 2}, false, 1)->hasPixels());
        EXPECT_FALSE(croppedToAspect(broken, Size{2, 1})->hasPixels());
        // An image already up comes back as it is, with its short pixels, so only the turned one
        // is checked.
        if (orientation != ImageOrientation::up) {
            EXPECT_FALSE(fixedOrientation(broken)->hasPixels());
        }
    }
}

} // namespace
} // namespace tamblin
