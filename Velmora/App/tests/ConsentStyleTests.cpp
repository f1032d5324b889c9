/*
 * Lays out the tracking consent banner in a phone-sized window with the app's style and checks its
 * colours, its title and its header picture. It also saves a picture of the window.
 */
#include "Velmora/App/AppTrackers.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/Shared/tests/SharedViewsTestSupport.hpp"
#include "libs/legal/Implementation/StandardBannerUIView.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using sys::ui::Color;

TEST(ConsentStyle, TheBannerWearsTheAppsDarkPaletteBlueAndPictures) {
    sys::TestMainLoop loop;
    sys::ui::PangoTextEngine::install();
    auto window = sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {390, 844}});
    window->setWindowSafeAreaInsets(sys::ui::EdgeInsets{47, 0, 34, 0});
    window->makeKeyAndVisible();
    auto banner = sys::ui::make<torvlegal::StandardBannerUIView>(
        [] {}, [] {}, [] {}, sys::URL::fromString("https://example.com/privacy"));
    // The style has to be assigned before applyStyle, which carries it over to the banner's views.
    banner->trackingConsentStyle = makeTrackingConsentStyle();
    banner->applyStyle();
    // The legal flow presents the banner over the whole screen.
    banner->setFrame(window->bounds());
    window->addSubview(banner);
    window->layoutIfNeeded();

    // The library's defaults would give a white banner with a dark title.
    ASSERT_TRUE(banner->backgroundColor());
    EXPECT_EQ(banner->backgroundColor()->rgba(), Color::black().rgba());
    ASSERT_TRUE(banner->acceptAll->backgroundColor());
    EXPECT_EQ(banner->acceptAll->backgroundColor()->rgba(), colorWithHex("#0084FF").rgba());
    const auto title = banner->title->attributedText();
    ASSERT_TRUE(title && !title->runs().empty());
    EXPECT_EQ(title->runs().front().attributes.foregroundColor->rgba(), Color::white().rgba());
    // The header is the bundle's picture, whose bottom edge is the body's black.
    const auto header = banner->header->image();
    ASSERT_TRUE(header);
    const auto pixels = header->pixels();
    // Pixels take four bytes each and are stored row by row, so the last row starts at (height -
    // 1) * width * 4. A picture of 390 by 100 pixels would give 99 * 390 * 4 = 154440.
    const std::size_t lastRow =
        (static_cast<std::size_t>(header->pixelHeight()) - 1) * header->pixelWidth() * 4;
    // Three colour channels adding up to 6 at most leave about 2 of 255 each, a small tolerance
    // around pure black.
    EXPECT_LE(pixels[lastRow] + pixels[lastRow + 1] + pixels[lastRow + 2], 6);
    testing::savePicture(*window, "app-consent-banner.png");
}

} // namespace
} // namespace velmora
