/*
 * Drives the in-app browser in a phone-sized window: a page from a loopback server, two addresses
 * that cannot be shown, and a process without a display. Each case goes through PresentedBrowser,
 * which presents the browser and lays it out. Page loads and script results arrive later, so the
 * tests pump until a condition holds and only then read the views. Frames are compared in window
 * coordinates.
 */
#include "system/mail/SafariViewController.hpp"
#include "system/nettesting/LoopbackServer.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>

namespace sys::mail {
namespace {

// Bounds every wait on the web engine and the loopback server; only a hang reaches it.
constexpr std::chrono::milliseconds engineTimeout{std::chrono::seconds(60)};

// Searches depth first, the root itself included, and returns null when the tree has no web view.
std::shared_ptr<sys::web::WebView> findWebView(const std::shared_ptr<sys::ui::View>& root) {
    if (auto webView = std::dynamic_pointer_cast<sys::web::WebView>(root)) {
        return webView;
    }
    for (const auto& subview : root->subviews()) {
        if (auto found = findWebView(subview)) {
            return found;
        }
    }
    return nullptr;
}

// A phone-sized window with a root controller, the browser presented over it.
struct PresentedBrowser {
    // The text engine goes in before the views are laid out, since the message's place depends on
    // measured text. The one second gives the animated presentation time to end, and the layout
    // pass then sets the frames the tests read.
    explicit PresentedBrowser(const std::string& address) {
        sys::ui::PangoTextEngine::install();
        window->setWindowSafeAreaInsets(sys::ui::EdgeInsets{47, 0, 34, 0});
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        browser = sys::ui::make<SafariViewController>(*sys::URL::fromString(address));
        root->present(browser, true);
        loop.advance(std::chrono::seconds(1));
        window->layoutIfNeeded();
    }
    // The windows are registered with the shared application, so they are removed before the loop
    // and the views are destroyed.
    ~PresentedBrowser() { sys::ui::Application::shared().removeAllWindows(); }

    // The page area's message, once it shows (null when it did not in time).
    std::shared_ptr<sys::ui::View> waitForMessage() {
        // The title has its text from the start, inside a hidden view, so the wait relies on the
        // search passing over hidden views.
        const bool shown = sys::ui::testing::pumpUntil(
            [&] {
                return sys::ui::testing::findViewWithText(window, "Cannot Open Page") != nullptr;
            },
            engineTimeout);
        // Showing the message only marks the layout as stale; without this pass the frames would
        // be those from before the reason was set.
        window->layoutIfNeeded();
        return shown ? sys::ui::testing::findViewWithText(window, "Cannot Open Page") : nullptr;
    }

    // Declared first so that it exists before the views are made and is destroyed after them.
    sys::TestMainLoop loop;
    std::shared_ptr<sys::ui::Window> window =
        sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {390, 844}});
    std::shared_ptr<sys::ui::ViewController> root = sys::ui::make<sys::ui::ViewController>();
    std::shared_ptr<SafariViewController> browser;
};

TEST(InAppBrowser, ShowsTheServedPageBelowItsBarAndDoneClosesItAndTellsTheDelegate) {
    sys::net::testing::LoopbackServer server({
        {"GET", "/terms",
         [](const httplib::Request&, httplib::Response& response) {
             response.set_content("<title>Terms</title><p>The terms of use</p>", "text/html");
         }},
    });
    PresentedBrowser presented(server.url("/terms").absoluteString());
    const auto webView = findWebView(presented.window);
    ASSERT_TRUE(webView);
    ASSERT_TRUE(sys::ui::testing::pumpUntil([&] { return webView->latestSnapshot().has_value(); },
                                            engineTimeout))
        << "the page did not load";
    std::optional<sys::web::ScriptResult> text;
    webView->evaluateJavaScript("document.body.innerText",
                                [&](const sys::web::ScriptResult& result) { text = result; });
    ASSERT_TRUE(sys::ui::testing::pumpUntil([&] { return text.has_value(); }, engineTimeout));
    EXPECT_EQ(*text, sys::web::ScriptResult(sys::web::ScriptValue("The terms of use")));
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_FALSE(sys::ui::testing::findViewWithText(presented.window, "Cannot Open Page"));
    const auto done = sys::ui::testing::findViewWithText(presented.window, "Done");
    // The bar shows the host alone, so the server's port is not part of the text.
    const auto address = sys::ui::testing::findViewWithText(presented.window, "127.0.0.1");
    ASSERT_TRUE(done && address);
    // The host label ends at 47 + 3 + 44 = 94 and the page starts at 97. Its bottom is the
    // window's, so the page also runs under the lower inset of 34.
    const auto page = webView->convert(webView->bounds(), presented.window.get());
    EXPECT_GE(page.minY(), address->convert(address->bounds(), presented.window.get()).maxY())
        << "the page lies below the bar";
    EXPECT_DOUBLE_EQ(page.maxY(), 844);
    const auto screen = presented.browser->view();
    EXPECT_EQ(screen->convert(screen->bounds(), presented.window.get()), presented.window->bounds())
        << "the browser covers the whole screen";

    // The view is loaded by now, so this checks that a new tint reaches the existing button.
    presented.browser->setPreferredControlTintColor(sys::ui::Color::sRGB(1, 0, 0, 1));
    EXPECT_EQ(std::dynamic_pointer_cast<sys::ui::Button>(done)->titleColor(sys::ui::normalState),
              sys::ui::Color::sRGB(1, 0, 0, 1));
    struct Finished : SafariViewControllerDelegate {
        int calls = 0;
        void didFinish(SafariViewController&) override { ++calls; }
    } finished;
    presented.browser->setSafariDelegate(&finished);
    ASSERT_TRUE(sys::ui::testing::tap(*done));
    presented.loop.advance(std::chrono::seconds(1));
    EXPECT_FALSE(presented.root->presentedViewController());
    EXPECT_EQ(finished.calls, 1);
}

// A page that cannot be shown leaves no blank page: the page area says why, centred below the
// bar. Only web addresses are loaded.
TEST(InAppBrowser, APageThatCannotBeShownSaysWhyInThePageArea) {
    // The temporary server is destroyed at the end of this statement, which leaves a port where
    // nothing listens and a connection is refused.
    const int closedPort = sys::net::testing::LoopbackServer({}).port();
    struct Case {
        std::string address;
        std::string reason;
    };
    for (const auto& [address, reason] : std::vector<Case>{
             {"http://127.0.0.1:" + std::to_string(closedPort) + "/terms",
              "The server “127.0.0.1” refused the connection."},
             {"ftp://127.0.0.1:" + std::to_string(closedPort) + "/terms",
              "“ftp://127.0.0.1:" + std::to_string(closedPort) +
                  "/terms” is not the address of a web page."},
         }) {
        PresentedBrowser presented(address);
        const auto title = presented.waitForMessage();
        ASSERT_TRUE(title) << address << ": no message\n";
        const auto why = sys::ui::testing::findViewWithText(presented.window, reason);
        ASSERT_TRUE(why) << address << "\n";
        const auto titleFrame = title->convert(title->bounds(), presented.window.get());
        const auto whyFrame = why->convert(why->bounds(), presented.window.get());
        // 195 is half of the 390 wide window, as the side insets are zero.
        EXPECT_DOUBLE_EQ(titleFrame.midX(), 195) << address;
        EXPECT_DOUBLE_EQ(whyFrame.midX(), 195) << address;
        EXPECT_GE(titleFrame.minY(), 47 + 50) << "below the bar: " << address;
        EXPECT_GE(whyFrame.minY(), titleFrame.maxY()) << address;
        // Measured again at the width it got, the text must need no more height than its frame
        // has, or lines would be cut.
        EXPECT_LE(why->sizeThatFits({whyFrame.width(), 10'000}).height, whyFrame.height())
            << "the reason is whole: " << address;
        EXPECT_GE(whyFrame.minX(), 0) << address;
        EXPECT_LE(whyFrame.maxX(), 390) << address;
        const double pageMiddle = (47 + 50 + 844) / 2.0;
        // The expected middle is (97 + 844) / 2 = 470.5, and title, gap and reason are centred as
        // one block.
        EXPECT_NEAR((titleFrame.minY() + whyFrame.maxY()) / 2, pageMiddle, 1)
            << "in the middle of the page area: " << address;
    }
}

// Without a display for the web engine the browser still opens, and says it cannot show the page
// (a fresh process, since this one already runs the engine).
TEST(InAppBrowser, WithoutAWebEngineTheBrowserSaysSo) {
    // The threadsafe style runs the test binary again for the child, so the statement below starts
    // without the engine and threads of this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code: 0 when both the reason and "Done" are found. It
    // needs no wait, as the missing engine is noticed while the view loads.
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            PresentedBrowser presented("http://127.0.0.1:9/terms");
            const bool says = sys::ui::testing::findViewWithText(
                                  presented.window, "This device cannot show web pages.") &&
                              sys::ui::testing::findViewWithText(presented.window, "Done");
            // Ends without exit handlers: the display toolkit's failed start leaves memory that
            // a leak check at exit would report.
            std::_Exit(says ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace sys::mail
