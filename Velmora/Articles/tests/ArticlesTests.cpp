#include "Velmora/Articles/Articles.hpp"
#include "Velmora/Shared/tests/SharedViewsTestSupport.hpp"
#include "system/mail/SafariViewController.hpp"
#include "system/nettesting/LoopbackServer.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"
#include "system/web/WebView.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace velmora::articles {
namespace {

// With nothing stored the notice counts as open, so "fr" shows it at once. An unknown language
// (nullopt) is treated like English and shows nothing.
TEST(Articles, TheEnglishOnlyNoticeShowsOnOtherLanguagesUntilClosed) {
    auto defaults = sys::UserDefaults::inMemory();
    EXPECT_TRUE(Articles::shouldShowEnglishOnlyNotify("fr", defaults));
    EXPECT_FALSE(Articles::shouldShowEnglishOnlyNotify("en", defaults));
    EXPECT_FALSE(Articles::shouldShowEnglishOnlyNotify(std::nullopt, defaults));
    defaults.set(false, Articles::englishOnlyNotifyKey);
    EXPECT_FALSE(Articles::shouldShowEnglishOnlyNotify("fr", defaults));
    // Storing true opens the notice again for "de", which shows that the flag is read afresh on
    // each call and that the language is judged as well as the flag.
    defaults.set(true, Articles::englishOnlyNotifyKey);
    EXPECT_FALSE(Articles::shouldShowEnglishOnlyNotify("en", defaults))
        << "English devices never show it, whatever is stored";
    EXPECT_TRUE(Articles::shouldShowEnglishOnlyNotify("de", defaults));
}

TEST(Articles, CopyrightOpensOnlyAnHttpsSourceSiteOverTheTopController) {
    sys::TestMainLoop loop;
    auto window = sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {390, 844}});
    auto root = sys::ui::make<sys::ui::ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    // The sheet makes the top controller differ from the window's root. A browser presented on the
    // root would leave `sheet->presentedViewController()` empty, and the first case would fail.
    auto sheet = sys::ui::make<sys::ui::ViewController>();
    root->present(sheet, false);
    loop.runUntilIdle();

    struct Case {
        const char* site;
        const char* action;
        bool opens;
    };
    // The first row opens the browser; the others change one thing against it, the action or the
    // scheme, and must open nothing. "subscribe" fails on the action alone, while "http" and
    // "javascript" fail on the scheme alone.
    for (const auto& [site, action, opens] : std::vector<Case>{
             {"https://sources.localhost/articles", "copyright", true},
             {"https://sources.localhost/articles", "subscribe", false},
             {"http://sources.example/articles", "copyright", false},
             {"javascript:alert(1)", "copyright", false},
         }) {
        Articles::setSourceWebsite(*sys::URL::fromString(site));
        Articles::handleAction(action);
        loop.runUntilIdle();
        // The cast gives null both when nothing is presented and when something other than a
        // browser is, so `browser != nullptr` answers for both.
        const auto browser = std::dynamic_pointer_cast<sys::mail::SafariViewController>(
            sheet->presentedViewController());
        EXPECT_EQ(browser != nullptr, opens) << site << " " << action;
        if (browser) {
            EXPECT_EQ(browser->url().absoluteString(), site);
            // The sheet has to be free again before the next row. If the browser stayed up, the
            // "subscribe" row would find it and take it for its own.
            sheet->dismiss(false);
            loop.runUntilIdle();
        }
    }
}

// The first web view in the tree under `view`.
std::shared_ptr<sys::web::WebView> webViewIn(const std::shared_ptr<sys::ui::View>& view) {
    // The search goes depth first and tests the given view before its children, so a web view
    // passed in is returned itself. Null means that the whole tree holds none.
    if (auto web = std::dynamic_pointer_cast<sys::web::WebView>(view)) {
        return web;
    }
    for (const auto& subview : view->subviews()) {
        if (auto web = webViewIn(subview)) {
            return web;
        }
    }
    return nullptr;
}

// The browser a source link opens, showing the source site's article page: a page of the test's
// data served on the loopback (over http, as the engine trusts no test certificate).
TEST(Articles, TheSourceBrowserShowsTheSitesPage) {
    sys::ui::PangoTextEngine::install();
    sys::TestMainLoop loop;
    // An unset variable gives a null pointer, which must not reach the path's constructor. The
    // empty string put in its place makes the path relative to the working directory, and the
    // assertion below stops the test if no file is there.
    const char* data = std::getenv("VELMORA_TEST_DATA");
    std::ifstream file(std::filesystem::path(data ? data : "") / "articles" / "source-site.html");
    ASSERT_TRUE(file) << "the source site's page is missing";
    std::stringstream page;
    page << file.rdbuf();
    // The handler captures its own copy of the page's text, so it does not depend on `page` while
    // it answers. The server's port is read back through `site.port()` to build the address.
    sys::net::testing::LoopbackServer site{{
        {"GET", "/articles/quadratic-equations",
         [html = page.str()](const auto&, auto& response) {
             response.set_content(html, "text/html; charset=utf-8");
         }},
    }};
    auto window = sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {390, 844}});
    window->setWindowSafeAreaInsets(sys::ui::EdgeInsets{47, 0, 34, 0});
    auto root = sys::ui::make<sys::ui::ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    // A ".localhost" name is the loopback's, never looked up outside the machine.
    auto browser = sys::ui::make<sys::mail::SafariViewController>(
        *sys::URL::fromString("http://sources.localhost:" + std::to_string(site.port()) +
                              "/articles/quadratic-equations"));
    root->present(browser, true);
    // The browser is presented with an animation, so the loop's clock is moved on before the
    // layout is forced and the tree is searched.
    loop.advance(std::chrono::seconds(1));
    window->layoutIfNeeded();
    const auto web = webViewIn(browser->view());
    // Without a web view there is nothing to draw, so the test is skipped instead of failed.
    if (!web) {
        GTEST_SKIP() << "this process cannot show web pages";
    }
    ASSERT_TRUE(sys::ui::testing::pumpUntil(
        [&] {
            // A snapshot may be missing, or present with no width, before the page is first drawn.
            // Both count as "not yet", and the wait goes on for up to 60 seconds.
            const auto& picture = web->latestSnapshot();
            return picture && picture->size().width > 0;
        },
        std::chrono::seconds(60)))
        << "the page was not drawn";
    // The failure page carries this title, so its absence tells a drawn article from a drawn
    // error. Exactly one request also means that the page was not loaded twice and fetched nothing
    // more from this server.
    EXPECT_FALSE(sys::ui::testing::findViewWithText(window, "Cannot Open Page"));
    EXPECT_EQ(site.requests().size(), 1u);
    window->layoutIfNeeded();
    velmora::testing::savePicture(*window, "article-source.png");
    // The application object is shared by the tests of the process, so the window is taken off it
    // before the next test.
    sys::ui::Application::shared().removeAllWindows();
}

// The source site's browser shows its bar below the status bar: "Done" on the leading side and
// the site's host centred on the screen, on one line and whole; a site that cannot be reached
// leaves no blank page but says why; a tap on "Done" closes it. The site is a name of the
// loopback (a ".localhost" name is never looked up outside the machine) on a port nobody serves.
TEST(Articles, TheSourceBrowserShowsTheHostBesideDoneAndDoneClosesIt) {
    sys::ui::PangoTextEngine::install();
    sys::TestMainLoop loop;
    auto window = sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {390, 844}});
    window->setWindowSafeAreaInsets(sys::ui::EdgeInsets{47, 0, 34, 0});
    auto root = sys::ui::make<sys::ui::ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    // The server is a temporary that is destroyed at the end of this statement. Its port number is
    // therefore real but has no listener left, and the connection is refused instead of waiting
    // for a timeout.
    const int closedPort = sys::net::testing::LoopbackServer({}).port();
    Articles::setSourceWebsite(*sys::URL::fromString(
        "https://sources.localhost:" + std::to_string(closedPort) + "/articles"));
    Articles::handleAction("copyright");
    loop.advance(std::chrono::seconds(1));
    window->layoutIfNeeded();
    ASSERT_TRUE(std::dynamic_pointer_cast<sys::mail::SafariViewController>(
        root->presentedViewController()));
    const auto done = sys::ui::testing::findViewWithText(window, "Done");
    const auto address = sys::ui::testing::findViewWithText(window, "sources.localhost");
    ASSERT_TRUE(done && address);
    // Both frames are converted to the window's coordinates, because the two views may have
    // different parents and their own frames could not be compared.
    const auto doneFrame = done->convert(done->bounds(), window.get());
    const auto addressFrame = address->convert(address->bounds(), window.get());
    // The limit 47 is the top safe area set above, and 195 is the middle of the 390-point window.
    // The host must be centred on the screen itself, not in the space that "Done" leaves over.
    EXPECT_GE(doneFrame.minY(), 47);
    EXPECT_LT(doneFrame.midX(), 195) << "Done on the leading side";
    EXPECT_DOUBLE_EQ(addressFrame.midY(), doneFrame.midY()) << "one line";
    EXPECT_DOUBLE_EQ(addressFrame.midX(), 195);
    EXPECT_GE(addressFrame.minX(), doneFrame.maxX());
    // The text's natural width has to fit in its frame; a wider text would be cut short even if
    // the frame were centred correctly.
    EXPECT_LE(address->intrinsicContentSize().width, addressFrame.width()) << "not cut";

    const char* reason = "The server “sources.localhost” refused the connection.";
    // The refusal comes from a real connection attempt, so its moment is not known and the loop is
    // pumped until the text appears. On a timeout the view tree is printed to show what was there
    // instead.
    ASSERT_TRUE(sys::ui::testing::pumpUntil(
        [&] { return sys::ui::testing::findViewWithText(window, reason) != nullptr; },
        std::chrono::seconds(60)))
        << "no message\n"
        << sys::ui::testing::viewTree(*window);
    window->layoutIfNeeded();
    const auto title = sys::ui::testing::findViewWithText(window, "Cannot Open Page");
    ASSERT_TRUE(title);
    const auto titleFrame = title->convert(title->bounds(), window.get());
    EXPECT_DOUBLE_EQ(titleFrame.midX(), 195);
    EXPECT_GT(titleFrame.minY(), doneFrame.maxY()) << "in the page area, below the bar";
    velmora::testing::savePicture(*window, "article-source-failed.png");

    ASSERT_TRUE(sys::ui::testing::tap(*done));
    // Closing takes time as well, so the clock moves on before the root is asked whether it still
    // presents something.
    loop.advance(std::chrono::seconds(1));
    EXPECT_FALSE(root->presentedViewController());
    sys::ui::Application::shared().removeAllWindows();
}

} // namespace
} // namespace velmora::articles
