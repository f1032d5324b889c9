/*
 * Drives the card that shows steps as an HTML page, checking its heights, its handling of links,
 * the English-only notice and closing. The notice depends on an environment variable and the
 * card's shape on the process-wide device, so two scoped settings change these and restore them
 * for the next test. Page results arrive asynchronously and are awaited with waitFor, while
 * animations are moved on by advancing the harness loop.
 */
#include "Velmora/Main/PageSheetContainerController.hpp"
#include "Velmora/Solutions/LocalStepsContentView.hpp"
#include "Velmora/Solutions/tests/SolutionListHarness.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Device.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"
#include "system/ui/testing/PictureCheck.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace velmora {
namespace {

using namespace sys::ui;

constexpr std::chrono::seconds engineTimeout{60};

// Switches the idiom for one scope. The card asks for it while being built and again in layout, so
// the setting has to outlive both.
struct IdiomSetting {
    explicit IdiomSetting(UserInterfaceIdiom idiom)
        : saved(Device::current().userInterfaceIdiom()) {
        // The member initializer has already saved the old idiom by the time this line replaces
        // it.
        Device::current().setUserInterfaceIdiom(idiom);
    }
    ~IdiomSetting() { Device::current().setUserInterfaceIdiom(saved); }
    UserInterfaceIdiom saved;
};

// Sets the locale variable for one scope. An empty optional means the variable was not set before,
// so the destructor removes it instead of leaving an empty value.
struct LocaleSetting {
    explicit LocaleSetting(const char* locale) {
        if (const char* old = std::getenv("VELMORA_LOCALE")) {
            // Copied into a string because the pointer from getenv may not survive the setenv
            // below.
            saved = old;
        }
        ::setenv("VELMORA_LOCALE", locale, 1);
    }
    ~LocaleSetting() {
        if (saved) {
            ::setenv("VELMORA_LOCALE", saved->c_str(), 1);
        } else {
            ::unsetenv("VELMORA_LOCALE");
        }
    }
    std::optional<std::string> saved;
};

// A page 400 points tall whose body says which page it is.
const std::string stepsPage = R"(<html><body id="steps" style="margin:0;font:15px sans-serif">
  <div style="height:400px;background:#eef4ff">
    <h3 style="margin:0;padding:12px">Step 1: expand the brackets</h3>
    <p style="padding:0 12px">2(x + 3) = 2x + 6</p>
    <p style="padding:0 12px"><a id="mail" href="velmora-test://elsewhere">elsewhere</a></p>
  </div></body></html>)";

// Records a failure and also returns the outcome, so a caller can wrap it in ASSERT_TRUE and stop
// before reading values that never arrived.
bool waitFor(const std::function<bool()>& condition, const char* what) {
    const bool met = sys::ui::testing::pumpUntil(condition, engineTimeout);
    EXPECT_TRUE(met) << "timed out waiting for " << what;
    return met;
}

TEST(LocalStepsContentView, PhoneCardGrowsWithItsPageKeepsItsPageAndCloses) {
    PangoTextEngine::install();
    LocaleSetting german("de_DE");
    testing::SolutionListHarness page;
    page.window->setWindowSafeAreaInsets(EdgeInsets{47, 0, 34, 0});
    auto defaults = sys::UserDefaults::inMemory();
    auto content = make<LocalStepsContentView>(stepsPage, defaults);
    auto sheet = make<PageSheetContainerController>(content);
    // The card reaches its container only through this field; without it the tap at the end of the
    // test would close nothing.
    content->controller = sheet;
    sheet->setModalPresentationStyle(ModalPresentationStyle::overCurrentContext);
    page.window->rootViewController()->present(sheet, false);
    page.loop.runUntilIdle();
    page.loop.advance(std::chrono::seconds(1));

    // The frames below are derived from the page's height, so the test stops here if it never
    // arrives.
    ASSERT_TRUE(waitFor([&] { return content->pageHeight() == 400; }, "the page's height"));
    page.window->layoutIfNeeded();
    EXPECT_TRUE(content->grabber);
    EXPECT_FALSE(content->closeButton);
    // The middle of the 56-point top fade is 28, and the phone's shift of 12 brings the title to
    // 40.
    EXPECT_EQ(content->titleLabel->frame().midY(), 56.0 / 2 + 12);
    EXPECT_EQ(content->bottomFadeHeight(), 96 + 34);
    EXPECT_EQ(content->notificationView->frame().height(), 40);
    EXPECT_EQ(content->webView->frame().height(), 400);
    // Top fade 56, notice 40, gap 16, page 400, button area 96 and bottom inset 34 add up to 642.
    EXPECT_EQ(content->container->frame().height(), 56 + 40 + 16 + 400 + 96 + 34)
        << "the card is as tall as its page";
    EXPECT_FALSE(content->webView->isOpaque());
    // The picture can lag behind the reported height, so the comparison below waits for one that
    // is 400 points tall.
    ASSERT_TRUE(waitFor(
        [&] {
            const auto& picture = content->webView->latestSnapshot();
            return picture && picture->size().height == 400;
        },
        "the page's picture at its new height"));
    {
        const auto faults = sys::ui::testing::takePicture(*page.window, "solution-local-steps.png");
        EXPECT_TRUE(faults.empty())
            << "solution-local-steps.png" << ": " << ::testing::PrintToString(faults);
    }

    // Links never replace the page: other schemes are dropped, web pages open in the browser.
    Application::shared().clearURLCalls();
    // The link with the foreign scheme is clicked before the web address is opened. Had it been
    // passed on, it would be counted too, so exactly one recorded call shows that it was dropped.
    content->webView->evaluateJavaScript("document.getElementById('mail').click()");
    content->webView->evaluateJavaScript("location.href = 'https://example.com/more'");
    ASSERT_TRUE(waitFor([] { return !Application::shared().urlCalls().empty(); },
                        "the web link's opening"));
    ASSERT_EQ(Application::shared().urlCalls().size(), 1u);
    EXPECT_EQ(Application::shared().urlCalls()[0].url, "https://example.com/more");
    std::optional<sys::web::ScriptResult> body;
    // The id belongs to the test page's body, so reading it back shows that neither navigation
    // replaced the page.
    content->webView->evaluateJavaScript(
        "document.body.id", [&](const sys::web::ScriptResult& result) { body = result; });
    ASSERT_TRUE(waitFor([&] { return body.has_value(); }, "the body's id"));
    EXPECT_EQ(*body, sys::web::ScriptResult(sys::web::ScriptValue("steps")));

    // A page taller than the screen stops 52 points under the top margin.
    auto tall =
        make<LocalStepsContentView>("<body style='margin:0;height:3000px'>tall</body>", defaults);
    // This card is added straight to the root view with the window's frame, so that frame limits
    // its height and not a sheet.
    tall->setFrame(page.window->bounds());
    page.window->rootViewController()->view()->addSubview(tall);
    ASSERT_TRUE(waitFor([&] { return tall->pageHeight() == 3000; }, "the tall page"));
    tall->layoutIfNeeded();
    EXPECT_EQ(tall->container->frame().minY(), tall->safeAreaInsets().top +
                                                   tall->layoutMargins().top +
                                                   LocalStepsContentView::phoneTopGap);
    tall->removeFromSuperview();

    ASSERT_TRUE(sys::ui::testing::tap(*content->actionButton));
    // The sheet is dismissed only in the completion of its slide, so the loop has to run past the
    // animation first.
    page.loop.advance(std::chrono::seconds(1));
    EXPECT_EQ(page.window->rootViewController()->presentedViewController(), nullptr)
        << "dismissed after the sheet slid away";
}

TEST(LocalStepsContentView, EnglishOnlyNoticeStaysDismissedAndEnglishReadersNeverSeeIt) {
    testing::SolutionListHarness page;
    // Cards that share this store also share the dismissal of the notice; a card with a fresh
    // store has no record of it.
    auto defaults = sys::UserDefaults::inMemory();
    {
        // The inner scope ends the German setting before the English one below begins.
        LocaleSetting german("de_DE");
        auto first = make<LocalStepsContentView>("<p>x</p>", defaults);
        first->setFrame(page.window->bounds());
        page.window->rootViewController()->view()->addSubview(first);
        first->layoutIfNeeded();
        EXPECT_EQ(first->notificationView->frame().height(), 40);
        ASSERT_TRUE(sys::ui::testing::tap(*first->notificationView->closeButton));
        page.loop.advance(std::chrono::seconds(1));
        // Laid out again after the animation time, so that the frames read below reflect the
        // closed notice.
        first->layoutIfNeeded();
        EXPECT_EQ(first->notificationView->frame().height(), 0);
        // The page moves up by the notice's 40 points, from 56 + 40 + 16 = 112 to 72.
        EXPECT_EQ(first->webView->frame().minY(), 56 + 16);
        first->removeFromSuperview();

        EXPECT_EQ(make<LocalStepsContentView>("<p>x</p>", defaults)->currentNoticeHeight(), 0)
            << "later cards keep it hidden";
        // Same locale but an empty store: the notice is back, so the 0 above comes from the stored
        // dismissal and not from the language.
        EXPECT_EQ(make<LocalStepsContentView>("<p>x</p>", sys::UserDefaults::inMemory())
                      ->currentNoticeHeight(),
                  40);
    }
    LocaleSetting english("en_GB");
    // The store is empty again, so here the 0 can only come from the locale.
    EXPECT_EQ(make<LocalStepsContentView>("<p>x</p>", sys::UserDefaults::inMemory())
                  ->currentNoticeHeight(),
              0);
}

TEST(LocalStepsContentView, TabletCardReachesTheTopMarginAndHasACloseButton) {
    LocaleSetting english("en_US");
    testing::SolutionListHarness page;
    // Set before the card is made, because didInit chooses between close button and grabber just
    // once.
    IdiomSetting tablet(UserInterfaceIdiom::pad);
    // A plain view controller instead of a page sheet, so that closing takes the branch that
    // dismisses the container directly.
    auto presenter = make<ViewController>();
    page.window->rootViewController()->present(presenter, false);
    page.loop.runUntilIdle();
    auto content = make<LocalStepsContentView>("<p>short</p>", sys::UserDefaults::inMemory());
    content->setFrame(presenter->view()->bounds());
    presenter->view()->addSubview(content);
    content->layoutIfNeeded();

    ASSERT_TRUE(content->closeButton);
    EXPECT_FALSE(content->grabber);
    EXPECT_EQ(content->closeButton->frame().size, (Size{24, 24}));
    EXPECT_EQ(content->titleLabel->frame().midY(), 56.0 / 2);
    EXPECT_EQ(content->bottomFadeHeight(), 96);
    // The card starts right at the margin, without phoneTopGap, although its page is short.
    EXPECT_EQ(content->container->frame().minY(),
              content->safeAreaInsets().top + content->layoutMargins().top);
    EXPECT_EQ(content->webView->frame().minY(), 56 + 16) << "no notice for English readers";

    content->closeAction(); // no container yet: nothing happens
    content->controller = presenter;
    ASSERT_TRUE(sys::ui::testing::tap(*content->closeButton));
    page.loop.advance(std::chrono::seconds(1));
    EXPECT_EQ(page.window->rootViewController()->presentedViewController(), nullptr);
}

} // namespace
} // namespace velmora
