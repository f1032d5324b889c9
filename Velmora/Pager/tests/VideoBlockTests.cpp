// The related videos: the block's states, the privacy notice gating everything of the video
// service, playback that pauses the other cards, and the card's texts and links.
#include "Velmora/Pager/SolutionPagerRelatedContent/YouTube/SolutionPagerRelatedContentVideoView.hpp"
#include "Velmora/Pager/SolutionPagerRelatedContent/YouTube/YouTubePrivacyPolicyViewController.hpp"
#include "Velmora/Pager/tests/RelatedContentTestSupport.hpp"
#include "Velmora/Shared/StoredFlag.hpp"
#include "Velmora/Shared/tests/SharedViewsTestSupport.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace sys::ui;
using Type = EquationParser::EquationType;
using State = VideoPlayerState;

// One block in a host window, with a search that stays pending until the test answers it. The
// constructor already calls load, so request 0 exists when a test starts. The lambdas capture
// this, so the fixture has to stay where it was built.
struct VideoBlock : testing::HostWindow {
    VideoBlock() {
        block->setFrame(Rect{{0, 100}, {375, 470}});
        window->rootViewController()->view()->addSubview(block);
        block->load(Type::integration);
    }

    // Completes the request with the given index, counted in the order of asking; at() throws if
    // no such request was made. An absent value stands for a failed search, an empty vector for a
    // successful one that found nothing. The loop and the layout then run, so callers can check
    // the cards straight away.
    void answer(std::size_t request, std::optional<std::vector<YouTubeVideoItem>> found) {
        searches.completions.at(request)(std::move(found), std::nullopt);
        loop.runUntilIdle();
        window->layoutIfNeeded();
    }

    YouTubeVideoView::Environment cardEnvironment() {
        return {[this] { return defaults; },
                [this](const std::string& url) {
                    // Each requested address is recorded before the picture is returned, which
                    // lets a test prove that no thumbnail was asked for.
                    thumbnails.push_back(url);
                    return sys::rx::Single<SolutionImage>::just(
                        std::make_shared<const Image>(Size{480, 360}, 1));
                }};
    }

    // The block is declared last because members are initialized in order and its initializer
    // calls searches.search(). Destruction runs the other way, so the block goes before the store
    // and the lists its lambdas reach through this.
    sys::UserDefaults defaults = sys::UserDefaults::inMemory();
    std::vector<std::string> thumbnails;
    testing::PendingSearches<YouTubeManager::Completion> searches;
    std::shared_ptr<SolutionPagerRelatedContentVideoView> block =
        make<SolutionPagerRelatedContentVideoView>(
            SolutionPagerRelatedContentVideoView::Environment{
                searches.search(),
                [](Type type) { return EquationParser::youtubeSearchRequest(type); },
                [this] { return make<YouTubeVideoView>(cardEnvironment()); }});
};

TEST(VideoBlock, StatesAfterEachKindOfAnswer) {
    struct Case {
        const char* name;
        std::optional<std::vector<YouTubeVideoItem>> found;
        std::size_t cards;
        bool error;
    };
    // The last two rows differ only in empty against absent: finding nothing leaves one card
    // without an error, while a failure leaves one card with the error view.
    const std::vector<Case> cases{
        {"three videos", testing::videos(3), 3, false},
        {"one video", testing::videos(1), 1, false},
        {"no video", std::vector<YouTubeVideoItem>{}, 1, false},
        {"failed", std::nullopt, 1, true},
    };
    for (const auto& [name, found, cards, error] : cases) {
        VideoBlock videos;
        // Checked before answering, while the request is still pending.
        ASSERT_EQ(videos.block->pages.size(), 1u);
        EXPECT_TRUE(isShowingSkeleton(*videos.block->pages[0])) << "one shimmering card first";
        videos.answer(0, found);
        EXPECT_EQ(videos.block->pages.size(), cards) << name;
        EXPECT_EQ(videos.block->numberOfPages(), static_cast<long>(cards)) << name;
        const auto& first = videos.block->pages[0];
        // hasErrorStateView is asked first, so errorStateView is called only on a card that has
        // one.
        EXPECT_EQ(first->hasErrorStateView() && !first->errorStateView()->isHidden(), error)
            << name;
        EXPECT_FALSE(videos.block->isHidden()) << name << ": the block never hides itself";
        if (found && found->empty()) {
            EXPECT_FALSE(isShowingSkeleton(*first)) << "an unfilled card, no placeholder";
            EXPECT_TRUE(videos.thumbnails.empty());
        }
    }
}

TEST(VideoBlock, RetryAfterAFailureShimmersAgainAndSucceeds) {
    VideoBlock videos;
    videos.answer(0, std::nullopt);
    // Holding the card keeps it alive for the check after the tap, even if the block puts another
    // in its place.
    auto card = videos.block->pages[0];
    ASSERT_TRUE(sys::ui::testing::tap(*card->errorStateView()->retryButton));
    EXPECT_TRUE(card->errorStateView()->isHidden());
    ASSERT_EQ(videos.block->pages.size(), 1u);
    EXPECT_TRUE(isShowingSkeleton(*videos.block->pages[0])) << "shimmering again";
    // The retry must send a second search with the same text as the first; its index is 1, which
    // the answer below uses.
    ASSERT_EQ(videos.searches.texts.size(), 2u);
    EXPECT_EQ(videos.searches.texts[1], videos.searches.texts[0]);
    videos.answer(1, testing::videos(2));
    EXPECT_EQ(videos.block->pages.size(), 2u);
    EXPECT_FALSE(isShowingSkeleton(*videos.block->pages[0])) << "filled cards replace it";
}

// Walks through the notice in three steps on one fixture: cancelled, agreed, then no longer
// needed. The in-memory store starts without an acceptance, so the first play has to open the
// notice.
TEST(VideoBlock, NothingOfTheVideoServiceIsAskedBeforeTheNoticeIsAccepted) {
    VideoBlock videos;
    videos.answer(0, testing::videos(2));
    auto first = videos.block->pages[0];
    auto second = videos.block->pages[1];
    // The cards are filled by now, yet no picture was requested and the player has no video.
    EXPECT_TRUE(videos.thumbnails.empty());
    EXPECT_FALSE(first->player->videoId());

    // Cancel: nothing stored, nothing loaded, nothing plays.
    first->playVideoAction();
    auto notice = std::dynamic_pointer_cast<YouTubePrivacyPolicyViewController>(
        videos.window->rootViewController()->presentedViewController());
    ASSERT_TRUE(notice);
    // the notice's page picture heads its card
    videos.window->layoutIfNeeded();
    // Found by its identifier in the notice's view; its frame can be read because the layout was
    // brought up to date just before.
    const auto picture = sys::ui::testing::find<sys::ui::ImageView>(
        notice->view(), YouTubePrivacyPolicyViewController::imageIdentifier);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->image());
    EXPECT_EQ(picture->frame().minY(), 39);
    EXPECT_EQ(picture->frame().height(), 188);
    EXPECT_LE(picture->frame().width(), 284);
    notice->cancelAction();
    // Gives the dismissal time to end, otherwise the notice could still count as presented.
    videos.loop.advance(std::chrono::seconds(1));
    EXPECT_FALSE(videos.window->rootViewController()->presentedViewController());
    EXPECT_FALSE(YouTubePrivacyPolicyViewController::isAccepted(videos.defaults));
    EXPECT_TRUE(videos.thumbnails.empty());
    // An empty list shows that the player never even began to buffer.
    EXPECT_TRUE(first->player->reportedStates().empty());

    // Agree: stored, then the card loads and plays once the notice has closed.
    first->playVideoAction();
    // Looked up again, since cancelling closed the earlier notice and stored nothing, so the
    // second play has to ask anew.
    notice = std::dynamic_pointer_cast<YouTubePrivacyPolicyViewController>(
        videos.window->rootViewController()->presentedViewController());
    ASSERT_TRUE(notice);
    notice->agreeAction();
    // Checked before the loop advances: the acceptance must be stored by agreeAction itself, not
    // once the notice has closed.
    EXPECT_TRUE(YouTubePrivacyPolicyViewController::isAccepted(videos.defaults));
    // Playback waits for the notice to close, so the player is examined only after this second.
    videos.loop.advance(std::chrono::seconds(1));
    EXPECT_EQ(first->player->videoId(), "vid1");
    EXPECT_EQ(first->player->state(), State::playing);
    EXPECT_TRUE(first->playVideoControl->isHidden());
    EXPECT_FALSE(first->player->isHidden());
    // The first address requested belongs to the first card, whose video plays.
    EXPECT_EQ(videos.thumbnails.front(), "https://img.invalid/1.jpg");

    // Later taps play at once and pause every other card.
    second->playVideoAction();
    // With the acceptance stored, the second card opens no notice, so running the loop until idle
    // is enough to reach playback.
    EXPECT_FALSE(videos.window->rootViewController()->presentedViewController());
    videos.loop.runUntilIdle();
    EXPECT_EQ(second->player->state(), State::playing);
    EXPECT_EQ(first->player->state(), State::paused);
    EXPECT_FALSE(first->playVideoControl->isHidden()) << "the paused card shows its play logo";
    EXPECT_FALSE(first->playerYouTubeIcon->isHidden());
}

// A finger on a video's play logo before the notice was accepted shows the notice over the
// videos; its picture is saved when VELMORA_SCREENSHOT_DIR names a folder.
TEST(VideoBlock, TheFirstPlayShowsTheNoticeOverTheVideos) {
    // Installed before the fixture creates its views, so that texts are measured by Pango; the
    // checks on wrapped lines and link positions below depend on real text sizes.
    PangoTextEngine::install();
    VideoBlock videos;
    // Replaces the fixture's smaller layout with a phone-sized window. The block's top at 120 lies
    // clear of the 47 point top inset.
    videos.window->setFrame(Rect{{0, 0}, {390, 844}});
    videos.window->setWindowSafeAreaInsets(EdgeInsets{47, 0, 34, 0});
    videos.block->setFrame(Rect{{0, 120}, {390, 470}});
    // The videos lie on the solution page's white, which the notice dims as a whole.
    videos.window->rootViewController()->view()->setBackgroundColor(Color::white());
    videos.answer(0, testing::videos(2));
    // A driven touch instead of a direct call to playVideoAction, so the control must also be
    // reachable by a finger.
    ASSERT_TRUE(sys::ui::testing::tap(*videos.block->pages[0]->playVideoControl));
    videos.loop.advance(std::chrono::seconds(1));
    videos.window->layoutIfNeeded();
    auto notice = std::dynamic_pointer_cast<YouTubePrivacyPolicyViewController>(
        videos.window->rootViewController()->presentedViewController());
    ASSERT_TRUE(notice);
    EXPECT_TRUE(sys::ui::testing::findView(notice->view(),
                                           YouTubePrivacyPolicyViewController::agreeIdentifier));
    // The page text keeps its size: its wrapped lines fit.
    auto text = std::dynamic_pointer_cast<Label>(sys::ui::testing::findViewWithText(
        notice->card, sys::Bundle::main().localizedString("youtube.PrivacyPolicy.page.text")));
    ASSERT_TRUE(text);
    // The two sizes would differ if the label had shrunk its font to make the text fit.
    EXPECT_EQ(text->displayedFont().pointSize(), text->font().pointSize());
    // The links start at the card's text inset.
    for (const char* key : {"youtube.PrivacyPolicy.link.title", "youtube.terms.link.title"}) {
        auto link = std::dynamic_pointer_cast<Button>(sys::ui::testing::findViewWithText(
            notice->card, sys::Bundle::main().localizedString(key)));
        ASSERT_TRUE(link) << key;
        // The title label sits inside the button, so its origin is converted into the card's
        // coordinates before it is compared with the 16 point inset. Half a point of tolerance
        // absorbs rounding.
        const Point start = link->titleLabel()->convert(Point{0, 0}, notice->card.get());
        EXPECT_NEAR(start.x, 16, 0.5) << key;
    }
    testing::savePicture(*videos.window, "video-notice.png");
}

TEST(VideoCard, PlayerStatesSetTheCardsLook) {
    VideoBlock videos;
    // Storing the acceptance beforehand lets the tap play directly, without the notice in between.
    videos.defaults.set(true, YouTubePrivacyPolicyViewController::storageKey());
    videos.answer(0, testing::videos(1));
    auto card = videos.block->pages[0];
    ASSERT_TRUE(sys::ui::testing::tap(*card->playVideoControl));
    videos.loop.runUntilIdle();
    EXPECT_TRUE(card->imageView->isHidden());
    // Ends the video by hand, so the test need not wait for a real one to run out.
    card->player->finishPlayback();
    EXPECT_FALSE(card->imageView->isHidden()) << "an ended video shows its thumbnail again";
    EXPECT_TRUE(card->player->isHidden());
    EXPECT_FALSE(card->playVideoControl->isHidden());
    // Compares the whole list, so a missing, repeated or reordered state fails too.
    EXPECT_EQ(card->player->reportedStates(),
              (std::vector<State>{State::buffering, State::playing, State::ended}));
}

TEST(VideoCard, TitlesAreDecodedAndTheChannelIsOneEncodedPathComponent) {
    VideoBlock videos;
    auto card = videos.block->pages[0];
    // Entities become characters and tags vanish: &amp; gives an ampersand, &#39; an apostrophe,
    // and the b tags leave only the word between them.
    card->setTitleText("Tom &amp; Jerry&#39;s <b>maths</b>");
    EXPECT_EQ(card->text->attributedText()->string(), "Tom & Jerry's maths");

    // The id has to stay one path component: a bare slash would split the path and a bare question
    // mark would start a query. The space becomes %20, the slash %2F and the question mark %3F.
    EXPECT_EQ(channelURL("UC a/b?c")->absoluteString(),
              "https://www.youtube.com/channel/UC%20a%2Fb%3Fc");
    auto& application = Application::shared();
    // The application object is shared, so calls recorded by earlier tests are cleared before this
    // one reads the last entry.
    application.clearURLCalls();
    application.setSchemeHandler("https", [](const sys::URL&) { return true; });
    videos.answer(0, testing::videos(1));
    videos.block->pages[0]->goToChannelAction();
    videos.loop.runUntilIdle();
    // Removed before the ASSERT below, which leaves the test on failure and would otherwise keep
    // the handler installed for later tests.
    application.removeSchemeHandler("https");
    ASSERT_FALSE(application.urlCalls().empty());
    EXPECT_EQ(application.urlCalls().back().url, "https://www.youtube.com/channel/UC%2F1");
    EXPECT_TRUE(videos.block->pages[0]->player->reportedStates().empty())
        << "the channel link does not play";
}

} // namespace
} // namespace velmora
