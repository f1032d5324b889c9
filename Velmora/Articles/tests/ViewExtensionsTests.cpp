/*
 * Checks helpers for views and images: cropping by points, a button's loading spinner, and bar
 * items that carry a picture. The crops are taken from a generated image whose colours give away
 * each pixel's position. The bar items are examined pixel by pixel and then tapped in a real
 * navigation bar, with a recording target at the far end to show that the touch arrived.
 */
#include "Velmora/Articles/Views/ViewExtensions.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/ActivityIndicatorView.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// A picture of `pixelWidth` by `pixelHeight` pixels whose red channel is its column and green its
// row, so a crop shows where it was taken from.
sys::ui::Image gridImage(int pixelWidth, int pixelHeight, double scale,
                         sys::ui::ImageOrientation orientation = sys::ui::ImageOrientation::up) {
    sys::ui::ImagePixels pixels;
    for (int row = 0; row < pixelHeight; ++row) {
        for (int column = 0; column < pixelWidth; ++column) {
            // Four bytes are written per pixel, row after row. The pixel at column 6, row 9
            // becomes {6, 9, 0, 255}; positions stay distinct as long as neither side exceeds 256
            // pixels.
            pixels.insert(pixels.end(), {static_cast<std::uint8_t>(column),
                                         static_cast<std::uint8_t>(row), 0, 255});
        }
    }
    // The image's size is the one shown on screen, so a quarter turn swaps the sides. A bitmap of
    // 40 by 20 pixels at scale 2 is stored as 20 by 10 points and shown as 10 by 20.
    const bool turned = orientation == sys::ui::ImageOrientation::left ||
                        orientation == sys::ui::ImageOrientation::right;
    const sys::ui::Size stored{pixelWidth / scale, pixelHeight / scale};
    return sys::ui::Image(turned ? sys::ui::Size{stored.height, stored.width} : stored, scale,
                          orientation, std::move(pixels));
}

TEST(ViewExtensions, CroppingReadsPointsAsPixelsOfTheImagesScale) {
    for (const double scale : {2.0, 3.0}) {
        const auto image = gridImage(60, 45, scale);
        // At scale 2 this rectangle means the pixels from column 4, row 6, 20 wide and 10 high. At
        // scale 3 it means column 6, row 9, 30 by 15.
        const auto crop = croppedImage(image, {{2, 3}, {10, 5}});
        ASSERT_TRUE(crop) << scale;
        EXPECT_EQ(crop->scale(), scale);
        EXPECT_EQ(crop->pixelWidth(), static_cast<int>(10 * scale));
        EXPECT_EQ(crop->pixelHeight(), static_cast<int>(5 * scale));
        EXPECT_EQ(crop->pixels()[0], static_cast<std::uint8_t>(2 * scale)) << "first column";
        EXPECT_EQ(crop->pixels()[1], static_cast<std::uint8_t>(3 * scale)) << "first row";
        // At scale 2 the image is 30 points wide, so a rectangle from 25 to 35 passes its edge. It
        // must be refused, not cut down to the part that fits.
        EXPECT_FALSE(croppedImage(image, {{25, 0}, {10, 5}})) << "outside the bitmap";
    }
    const auto turned = gridImage(40, 20, 2, sys::ui::ImageOrientation::right);
    // The rectangle is 20 points wide, which fits the stored bitmap of 20 by 10 points but not the
    // 10-point width seen on screen. A crop of 40 pixels therefore proves which of the two was
    // used.
    const auto crop = croppedImage(turned, {{0, 0}, {20, 5}});
    ASSERT_TRUE(crop) << "the rectangle is read in the unrotated bitmap";
    EXPECT_EQ(crop->imageOrientation(), sys::ui::ImageOrientation::right);
    EXPECT_EQ(crop->pixelWidth(), 40);
    // An image made from a size alone has no pixels to cut from.
    EXPECT_FALSE(croppedImage(sys::ui::Image({10, 10}, 2), {{0, 0}, {1, 1}}));
}

TEST(ViewExtensions, LoadingKeepsOneSpinnerBesideTheTitle) {
    auto button = sys::ui::make<sys::ui::Button>();
    button->setFrame({{0, 0}, {200, 50}});
    button->setTitle("Send", sys::ui::normalState);
    setLoading(*button, false);
    EXPECT_FALSE(button->viewWithTag(loadingSpinnerTag));
    setLoading(*button, true);
    // The second call must find the spinner already there and add none. The subviews are counted
    // because a lookup by tag returns a single view and would hide a duplicate.
    setLoading(*button, true);
    int spinners = 0;
    for (const auto& view : button->subviews()) {
        spinners += view->tag() == loadingSpinnerTag;
    }
    EXPECT_EQ(spinners, 1);
    const auto spinner = std::dynamic_pointer_cast<sys::ui::ActivityIndicatorView>(
        button->viewWithTag(loadingSpinnerTag));
    ASSERT_TRUE(spinner);
    EXPECT_TRUE(spinner->isAnimating());
    // Half of the button's height of 50: the spinner is centred vertically.
    EXPECT_EQ(spinner->center().y, 25);
    setLoading(*button, false);
    EXPECT_FALSE(button->viewWithTag(loadingSpinnerTag));
    EXPECT_EQ(button->title(sys::ui::normalState), "Send");
}

// Records the actions sent to it.
class ActionTarget : public sys::ui::Object {
public:
    bool perform(std::string_view selector, Object*) override {
        // Stores the name as a string of its own, so the record does not depend on the caller's
        // text after the call.
        actions.emplace_back(selector);
        return true;
    }
    std::vector<std::string> actions;
};

// The bar items' pictures of the bundle, and one it does not have: each is a 24-point mark in
// the tint, at the screen's scale, and a finger on the bar reaches it.
TEST(ViewExtensions, AnImageBarItemShowsItsPictureOrARingInItsTintWhereAFingerReachesIt) {
    sys::TestMainLoop loop;
    const auto tint = sys::ui::Color::sRGB(1, 0, 0, 1);
    auto target = sys::ui::make<ActionTarget>();
    auto window = sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {390, 844}});
    for (const char* name : {"articles.image.back", "icMenuNormal", "close", "no.such.picture"}) {
        SCOPED_TRACE(name);
        const auto item = imageBarButtonItem(name, tint, target, std::string("act.") + name);
        const auto image = item->image();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), (sys::ui::Size{24, 24}));
        EXPECT_EQ(image->scale(), sys::ui::Screen::main().scale());
        const auto pixels = image->pixels();
        std::size_t marked = 0;
        bool inTint = true;
        for (std::size_t index = 0; index + 3 < pixels.size(); index += 4) {
            if (pixels[index + 3] > 0) {
                ++marked;
                // The colour must be the full tint even where the pixel is partly transparent, so
                // the edges may fade in alpha but not in colour.
                inTint = inTint && pixels[index] == 255 && pixels[index + 1] == 0 &&
                         pixels[index + 2] == 0;
            }
        }
        // Dividing by 4 gives the number of pixels, and by 20 a twentieth of them. At scale 2 the
        // image has 48 by 48, or 2304 pixels, so more than 115 must be marked.
        EXPECT_GT(marked, pixels.size() / 4 / 20) << "a visible mark";
        EXPECT_TRUE(inTint);

        auto screen = sys::ui::make<sys::ui::ViewController>();
        screen->navigationItem()->setLeftBarButtonItem(item);
        window->setRootViewController(sys::ui::make<sys::ui::NavigationController>(screen));
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        // A bar item is not a view itself; the view that the bar made for it has to be found
        // before it can be tapped.
        const auto button = sys::ui::testing::findBarButton(window, *item);
        ASSERT_TRUE(button) << sys::ui::testing::viewTree(*window);
        ASSERT_TRUE(sys::ui::testing::tap(*button));
        ASSERT_FALSE(target->actions.empty());
        // The target is shared by the loop's rounds and keeps the earlier actions, so the last one
        // is compared.
        EXPECT_EQ(target->actions.back(), std::string("act.") + name);
    }
    window->setHidden(true);
}

} // namespace
} // namespace velmora
