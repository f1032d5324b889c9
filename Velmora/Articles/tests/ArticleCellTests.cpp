/*
 * Checks the article card, the two notice views and the list's footer by building each one and
 * reading its subviews. The card tests share a harness that owns a main loop, a loopback picture
 * server, a set of viewed ids and a window with one card. They configure the card with an article,
 * let the loop run so that the picture can arrive, and then inspect it. The other tests build
 * their own view, with a loop and a window where they need them. Some also save a screenshot when
 * an environment variable names a folder.
 */
#include "Velmora/Articles/Views/ArticleCell.hpp"
#include "Velmora/Articles/Views/ArticleNotificationView.hpp"
#include "Velmora/Articles/Views/ArticlesListFooterView.hpp"
#include "Velmora/Articles/Views/ArticlesNotificationPermissionView.hpp"
#include "system/nettesting/LoopbackServer.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/graphics/ImageCodec.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"
#include "system/ui/testing/Screenshot.hpp"
#include "system/ui/testing/TouchDriver.hpp"

#include <gtest/gtest.h>
#include <set>

namespace velmora::articles {
namespace {

// Member order matters: destruction runs backwards, so the references to card and window are
// released before the viewed set, the server and the loop. The picture bytes precede the server
// whose handler reads them. The callbacks hold `this`, so a harness has to stay where it was
// built.
struct Harness {
    sys::TestMainLoop loop;
    // 8 by 4 pixels at four bytes each need a buffer of 128 bytes. It is encoded once, and the
    // server answers each numbered path with the same file.
    std::vector<std::uint8_t> png = sys::ui::ImageCodec::pngData(sys::ui::Image(
        {8, 4}, 1, sys::ui::ImageOrientation::up, std::vector<std::uint8_t>(8 * 4 * 4, 160)));
    sys::net::testing::LoopbackServer server{{
        {"GET", "/(\\d+).png",
         [this](const auto&, auto& response) {
             response.set_content(std::string(png.begin(), png.end()), "image/png");
         }},
    }};
    std::set<std::int64_t> viewed;
    std::shared_ptr<sys::ui::Window> window =
        sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {390, 320}});
    std::shared_ptr<ArticleCell> cell = sys::ui::make<ArticleCell>();

    Harness() {
        sys::ui::PangoTextEngine::install();
        // Looks into the set at the time of the call, so ids inserted later count without setting
        // the callback again.
        cell->isViewed = [this](std::int64_t id) { return viewed.contains(id); };
        cell->setFrame({{16, 16}, {358, 290}});
        window->addSubview(cell);
        window->makeKeyAndVisible();
    }

    // Without `image` the article points at the loopback server, id 7 at /7.png; otherwise the
    // given address is used as it is and has to parse, because the result is dereferenced.
    Article article(std::int64_t id, bool isNew, std::string image = {}) {
        return Article(id, "Article " + std::to_string(id),
                       "A teaser long enough to run over the two lines the card gives it, so "
                       "that the rest of it is cut at the end of the second line of the card",
                       *sys::URL::fromString(
                           image.empty()
                               ? server.url("/" + std::to_string(id) + ".png").absoluteString()
                               : image),
                       "<p></p>", isNew);
    }
};

TEST(ArticleCell, TheNewBadgeShowsOnlyForNewArticlesNotYetViewed) {
    Harness harness;
    harness.viewed = {2, 4};
    struct Case {
        std::int64_t id;
        bool isNew;
        bool badge;
    };
    // With 2 and 4 viewed, the rows cover the four combinations of new and viewed; only id 1, new
    // and not viewed, gets the badge.
    for (const auto& [id, isNew, badge] : std::vector<Case>{
             {1, true, true}, {2, true, false}, {3, false, false}, {4, false, false}}) {
        // Resets the card between rows, as a list does before using a cell again, so that no row
        // leans on the badge of the one before.
        harness.cell->prepareForReuse();
        harness.cell->configure(harness.article(id, isNew));
        EXPECT_EQ(!harness.cell->newView->isHidden(), badge) << id;
    }
    // opened, then drawn again: the badge is gone
    harness.cell->configure(harness.article(1, true));
    // Inserting into the set tells the card nothing; it is the configure call after it that has to
    // ask again.
    harness.viewed.insert(1);
    harness.cell->configure(harness.article(1, true));
    EXPECT_TRUE(harness.cell->newView->isHidden());
    // The card's picture arrives before the server and the loop go away.
    harness.loop.runUntil(
        [&] { return harness.cell->previewImageView->imageView->image() != nullptr; });
}

TEST(ArticleCell, APictureLoadsFromHttpOnlyAndAReusedCardDropsIt) {
    Harness harness;
    harness.cell->configure(harness.article(7, true));
    // The picture arrives while the loop runs. Waiting for it also makes sure that there is one
    // for the reuse step below to drop.
    harness.loop.runUntil(
        [&] { return harness.cell->previewImageView->imageView->image() != nullptr; });
    if (const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR"); folder && *folder) {
        harness.window->layoutIfNeeded();
        sys::ui::testing::saveScreenshot(*harness.window,
                                         std::filesystem::path(folder) / "article-card.png", 2);
    }

    harness.cell->prepareForReuse();
    EXPECT_EQ(harness.cell->previewImageView->imageView->image(), nullptr);
    EXPECT_TRUE(harness.cell->newView->isHidden());

    // Counted after the first picture has loaded, so that any further request would have to come
    // from the second configure.
    const auto requests = harness.server.requests().size();
    // The path ends in .png like the served ones, which leaves the scheme as the reason for
    // refusing it.
    harness.cell->configure(harness.article(8, false, "file:///etc/hosts.png"));
    // Nothing is expected to arrive, so there is no condition to wait for; the loop just runs out
    // of work before the checks.
    harness.loop.runUntilIdle();
    EXPECT_EQ(harness.server.requests().size(), requests);
    EXPECT_EQ(harness.cell->previewImageView->imageView->image(), nullptr);
}

TEST(ArticleNotificationView, ShowsItsMessageBesideAClose) {
    auto notice = sys::ui::make<ArticleNotificationView>("Articles are available in English only");
    notice->setFrame({{0, 0}, {358, 40}});
    notice->layoutIfNeeded();
    EXPECT_EQ(notice->messageLabel->attributedText()->string(), notice->message());
    // 326 + 24 leaves 8 points to the right edge at 358, and 8 + 24 + 8 fills the height of 40, so
    // the button is vertically centred.
    EXPECT_EQ(notice->closeButton->frame(), (sys::ui::Rect{{326, 8}, {24, 24}}));
}

TEST(ArticlesNotificationPermissionView, ItsButtonOpensTheAppsSettingsPage) {
    sys::TestMainLoop loop;
    sys::ui::PangoTextEngine::install();
    auto window = sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {390, 300}});
    window->setBackgroundColor(sys::ui::Color::white());
    auto prompt = sys::ui::make<ArticlesNotificationPermissionView>();
    prompt->setFrame({{0, 12}, {390, ArticlesNotificationPermissionView::height}});
    window->addSubview(prompt);
    window->makeKeyAndVisible();
    // Both the tap and the frame comparison below depend on where the button ends up, so layout is
    // settled first.
    window->layoutIfNeeded();
    auto& application = sys::ui::Application::shared();
    // The application object is shared across the process; calls recorded earlier would spoil the
    // count of one.
    application.clearURLCalls();
    ASSERT_TRUE(sys::ui::testing::tap(*prompt->settingsButton));
    loop.runUntilIdle();
    ASSERT_EQ(application.urlCalls().size(), 1u);
    EXPECT_EQ(application.urlCalls()[0].url, sys::ui::Application::openSettingsURLString);
    EXPECT_GE(prompt->settingsButton->frame().minY(), prompt->descriptionLabel->frame().maxY());
    if (const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR"); folder && *folder) {
        sys::ui::testing::saveScreenshot(
            *window, std::filesystem::path(folder) / "articles-notification-prompt.png", 2);
    }
}

TEST(ArticlesListFooterView, ShowsEitherTheSpinnerOrTheErrorBlock) {
    sys::TestMainLoop loop;
    sys::ui::PangoTextEngine::install();
    auto window = sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {390, 170}});
    window->setBackgroundColor(sys::ui::Color::white());
    auto footer = sys::ui::make<ArticlesListFooterView>();
    footer->setFrame({{0, 10}, {390, ArticlesListFooterView::height}});
    window->addSubview(footer);
    window->makeKeyAndVisible();
    // No state has been set yet, so these two checks fix loading as the state a new footer starts
    // in.
    EXPECT_TRUE(footer->activityIndicatorView->isAnimating());
    EXPECT_TRUE(footer->errorView->isHidden());
    footer->setState(ArticlesListFooterView::State::error);
    window->layoutIfNeeded();
    EXPECT_FALSE(footer->activityIndicatorView->isAnimating());
    EXPECT_FALSE(footer->errorView->isHidden());
    // The block's lower edge must stay within the footer's fixed height, or its content would run
    // out of the view.
    EXPECT_LE(footer->errorView->frame().maxY(), ArticlesListFooterView::height);
    if (const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR"); folder && *folder) {
        sys::ui::testing::saveScreenshot(
            *window, std::filesystem::path(folder) / "articles-footer-error.png", 2);
    }
    // Going back from the error must start the spinner turning again as well as hide the block.
    footer->setState(ArticlesListFooterView::State::loading);
    EXPECT_TRUE(footer->activityIndicatorView->isAnimating());
    EXPECT_TRUE(footer->errorView->isHidden());
}

} // namespace
} // namespace velmora::articles
