/*
 * Compares pixels of rendered web views with the colours their pages declare. Each test loads a
 * page, draws the view or its container through `render`, and reads single pixels with `pixel`.
 * Together they cover the picture present after a load, a transparent page over a coloured parent,
 * and a picture renewed after a script changed the page.
 */
#include "system/ui/Screen.hpp"
#include "system/ui/graphics/ViewRenderer.hpp"
#include "system/ui/testing/Screenshot.hpp"
#include "system/web/tests/WebViewFixture.hpp"

#include <cmath>

namespace sys::web::testing {
namespace {

// The colour of the pixel at (x, y) of the picture, as 0xRRGGBB.
unsigned pixel(const sys::ui::Image& image, int x, int y) {
    const auto pixels = image.pixels();
    // Rows follow each other without padding, four bytes to a pixel: (60, 40) in a picture 240
    // wide starts at (40 * 240 + 60) * 4 = 38640. The cast keeps the arithmetic in `size_t`.
    const std::size_t at = (static_cast<std::size_t>(y) * image.pixelWidth() + x) * 4;
    return (unsigned{pixels[at]} << 16) | (unsigned{pixels[at + 1]} << 8) | pixels[at + 2];
}

TEST_F(WebViewTest, RenderingDrawsTheEnginesPicture) {
    makeWebView({}, {{0, 0}, {240, 160}});
    write("index.html",
          R"(<body style="margin:0;background:#2a7ab0;color:#fff;font:bold 40px sans-serif">
      <div style="background:#f0c020;width:120px;height:80px"></div>Page</body>)");
    ASSERT_TRUE(load("index.html"));
    // A finished load must already have left a picture, with no call of `takeSnapshot`.
    ASSERT_TRUE(webView->latestSnapshot());

    // The engine draws at the screen's scale, so pictures of the page are sharp.
    const double scale = sys::ui::Screen::main().scale();
    EXPECT_EQ(webView->latestSnapshot()->scale(), scale);
    EXPECT_EQ(webView->latestSnapshot()->pixelWidth(), std::lround(240 * scale));
    const sys::ui::Image picture = sys::ui::render(*webView, 1);
    sys::ui::testing::saveScreenshot(*webView, folder.path() / "webview.png", 1);
    ASSERT_EQ(picture.pixelWidth(), 240);
    // At scale 1 a page pixel is a picture pixel: (60, 40) is the middle of the 120 by 80 block,
    // and (200, 40) lies to its right on the body's colour.
    EXPECT_EQ(pixel(picture, 60, 40), 0xf0c020u);
    EXPECT_EQ(pixel(picture, 200, 40), 0x2a7ab0u);
}

TEST_F(WebViewTest, APageThatIsNotOpaqueShowsWhatLiesBehind) {
    const auto container = sys::ui::make<sys::ui::View>(sys::ui::Rect{{0, 0}, {200, 100}});
    container->setBackgroundColor(sys::ui::Color::sRGB(1, 0, 0, 1));
    makeWebView({}, {{0, 0}, {200, 100}});
    webView->setOpaque(false);
    container->addSubview(webView);
    write("index.html", R"(<body style="margin:0">
      <div style="background:#0000ff;width:50px;height:50px"></div></body>)");
    ASSERT_TRUE(load("index.html"));

    const sys::ui::Image picture = sys::ui::render(*container, 1);
    EXPECT_EQ(pixel(picture, 25, 25), 0x0000ffu);
    // The body sets no background, so outside the blue block the container's red must come
    // through.
    EXPECT_EQ(pixel(picture, 150, 75), 0xff0000u);
}

TEST_F(WebViewTest, TakingASnapshotShowsChangesMadeByScripts) {
    makeWebView({}, {{0, 0}, {100, 100}});
    write("index.html", R"(<body style="margin:0;background:#ffffff"></body>)");
    ASSERT_TRUE(load("index.html"));
    webView->evaluateJavaScript("document.body.style.background = '#00ff00'");
    bool taken = false;
    webView->takeSnapshot(
        [&](const std::optional<sys::ui::Image>& image) { taken = image.has_value(); });
    // Drawing before the snapshot has arrived could still show the white page.
    ASSERT_TRUE(waitFor([&] { return taken; }, "the snapshot"));
    EXPECT_EQ(pixel(sys::ui::render(*webView, 1), 50, 50), 0x00ff00u);
}

} // namespace
} // namespace sys::web::testing
