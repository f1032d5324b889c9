// The pager screen: which related blocks show for each region, language and configuration, the
// page indicator, the articles' actions, and sharing a solution as a rendered picture through
// the share sheet (texts per activity, exclusions, one share at a time, the picture read back).
#include "Velmora/Pager/OpenSolutionPager.hpp"
#include "Velmora/Pager/SolutionPagerRelatedContent/Wikipedia/WikipediaSearchResponse.hpp"
#include "Velmora/Pager/SolutionPagerRelatedContent/YouTube/YouTubePrivacyPolicyViewController.hpp"
#include "Velmora/Pager/tests/RelatedContentTestSupport.hpp"
#include "Velmora/ReplyText.hpp"
#include "Velmora/Share/ShareManager.hpp"
#include "Velmora/Shared/tests/SharedViewsTestSupport.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/testing/GrowthCheck.hpp"
#include "system/ui/ActivitySheetView.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/graphics/ImageCodec.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"
#include "system/ui/graphics/SharedItemsFolder.hpp"
#include "system/ui/testing/PictureCheck.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <set>

namespace velmora {
namespace {

using namespace sys::ui;
using Kind = MarlowModel::RelatedContent;

// The title serves as the id as well, so titles within one list should differ. Both strings are
// copied for their first use and moved only for the second; swapping those lines would leave the
// id or the text with a moved-from value.
Solution textSolution(std::string title, std::string latex, bool withSteps) {
    Solution solution;
    solution.id = title;
    solution.title = std::move(title);
    solution.text = latex;
    solution.original = std::move(latex);
    solution.queryText = "x^2-5x+6=0";
    if (withSteps) {
        solution.stepsId = "Solution__Step-by-step solution";
    }
    return solution;
}

// The first solution has steps and the others have none. A count of 3 gives "Solutions",
// "Alternate form 1" and "Alternate form 2"; a count below 1 still gives the first.
std::vector<Solution> solutions(int count) {
    std::vector<Solution> list{textSolution("Solutions", "x=2\\quad\\text{or}\\quad x=3", true)};
    for (int i = 1; i < count; ++i) {
        list.push_back(textSolution("Alternate form " + std::to_string(i), "(x-2)(x-3)=0", false));
    }
    return list;
}

// A new article without a picture.
Article article(std::int64_t id, std::string title, std::string text) {
    return Article(id, std::move(title), std::move(text), *sys::URL::fromString("about:blank"),
                   "<p></p>", true);
}

// Presents a pager whose language, region and configured blocks are the constructor's arguments.
// Video, encyclopedia and article requests are held in the members until a test answers them by
// index, so each test decides when an answer arrives and what it holds. The environment's
// functions capture `this` and write into these members.
struct PagerScreen : testing::HostWindow {
    explicit PagerScreen(int count = 3,
                         std::vector<Kind> available = {Kind::youtube, Kind::wikipedia,
                                                        Kind::articles},
                         std::string language = "en", std::string region = "US") {
        SolutionPagerController::Environment environment{
            [available] { return available; },
            [language] { return std::optional(language); },
            [region] { return std::optional(region); },
            [this] {
                return make<SolutionPagerRelatedContentVideoView>(
                    SolutionPagerRelatedContentVideoView::Environment{
                        videos.search(),
                        [](EquationParser::EquationType type) {
                            return EquationParser::youtubeSearchRequest(type);
                        },
                        [this] {
                            return make<YouTubeVideoView>(YouTubeVideoView::Environment{
                                [this] { return defaults; },
                                [this](const std::string& url) {
                                    // Recorded before the picture is made, so the size is already
                                    // the request's number: the first thumbnail asked for gets
                                    // picture 1.
                                    thumbnailRequests.push_back(url);
                                    return sys::rx::Single<SolutionImage>::just(
                                        testing::videoThumbnail(thumbnailRequests.size()));
                                }});
                        }});
            },
            [this] { return make<SolutionPagerRelatedContentWikiView>(wiki.search()); },
            [this] {
                return make<SolutionPagerRelatedContentArticles>(
                    ArticlesDataProvider{
                        [this](std::int64_t limit, ArticlesDataProvider::Completion completion) {
                            // The limit and the completion are stored together, so the same index
                            // in both lists belongs to one request.
                            articleLimits.push_back(limit);
                            articleCompletions.push_back(std::move(completion));
                        }},
                    [] { return std::int64_t{4}; });
            },
            [](const Solution&) {
                // The steps are there at once, so no test has to answer a request for them.
                return sys::rx::Single<std::vector<SolutionStep>>::just(
                    {{"Factor:", "(x-2)(x-3)=0", "(x-2)(x-3)=0"}});
            },
            []() -> sys::objectdb::Database { throw std::runtime_error("no database here"); },
            [this](SolutionPagerController&, const Article& article) {
                openedArticles.push_back(article.id);
            },
            [this]() -> OrmelShareManager& { return shareManager; },
        };
        pager = makeSolutionPager(
            SolutionPagerRequest{false, "x^2-5x+6=0", "x^2-5x+6=0", solutions(count)},
            std::move(environment));
        // Presented full screen and without animation, so running the loop until idle is enough
        // and no time has to pass before the screen can be checked.
        pager->setModalPresentationStyle(ModalPresentationStyle::fullScreen);
        window->rootViewController()->present(pager, false);
        loop.runUntilIdle();
        window->layoutIfNeeded();
    }

    // Where the video notice's acceptance is kept, shared by the cards.
    sys::UserDefaults defaults = sys::UserDefaults::inMemory();
    std::vector<std::string> thumbnailRequests;
    testing::PendingSearches<YouTubeManager::Completion> videos;
    testing::PendingSearches<WikipediaManager::Completion> wiki;
    std::vector<std::int64_t> articleLimits;
    std::vector<ArticlesDataProvider::Completion> articleCompletions;
    std::vector<std::int64_t> openedArticles;
    OrmelShareManager shareManager;
    std::shared_ptr<SolutionPagerController> pager;
};

// Each row builds its own screen and compares the three blocks with the expected flags. The region
// CN removes videos and the encyclopedia in English and in Chinese alike, while articles show in
// the English rows and not in the German or Chinese ones. A kind that is absent from the
// configured list stays hidden: German with articles alone shows no block.
TEST(PagerScreen, BlockMatrix) {
    struct Case {
        std::string language;
        std::string region;
        std::vector<Kind> available;
        bool videos, wiki, articles;
    };
    const std::vector<Kind> all{Kind::youtube, Kind::wikipedia, Kind::articles};
    const std::vector<Case> cases{
        {"en", "US", all, true, true, true},
        {"de", "DE", all, true, true, false},
        {"en", "CN", all, false, false, true},
        {"zh", "CN", all, false, false, false},
        {"de", "DE", {Kind::articles}, false, false, false},
        {"", "US", {Kind::wikipedia, Kind::articles}, false, true, false},
    };
    for (const auto& [language, region, available, videos, wiki, articles] : cases) {
        PagerScreen screen(3, available, language, region);
        const std::string name = language + "-" + region;
        EXPECT_EQ(!screen.pager->relatedVideoContentView->isHidden(), videos) << name;
        EXPECT_EQ(!screen.pager->wikipediaView->isHidden(), wiki) << name;
        EXPECT_EQ(!screen.pager->articlesView->isHidden(), articles) << name;
        // The number of requests shows whether a block started loading: one for a visible block,
        // none for a hidden one.
        EXPECT_EQ(screen.videos.texts.size(), videos ? 1u : 0u)
            << name << ": only shown blocks load";
        EXPECT_EQ(screen.wiki.texts.size(), wiki ? 1u : 0u) << name;
        EXPECT_EQ(screen.articleLimits.size(), articles ? 1u : 0u) << name;
        // The area around the blocks disappears only when all three are hidden, as for zh-CN,
        // where every kind is configured and none is shown.
        EXPECT_EQ(screen.pager->relatedContentView->isHidden(), !videos && !wiki && !articles)
            << name;
    }
}

TEST(PagerScreen, PageIndicatorAndPagesInOrder) {
    PagerScreen five(5);
    EXPECT_EQ(five.pager->pageControl->numberOfPages(), 5);
    EXPECT_FALSE(five.pager->pageControl->isHidden());
    // The label counts the solutions beyond the one on screen, so five solutions give 4.
    EXPECT_EQ(five.pager->pageControlLabel->text(), "Swipe to view 4 more solutions");
    const auto& pages = five.pager->pages->orderedViewControllers;
    ASSERT_EQ(pages.size(), 5u);
    // Pages follow the order of the solutions. Index 0 is "Solutions", so index 2 is "Alternate
    // form 2".
    EXPECT_EQ(pages[2]->solutions->front().title, "Alternate form 2");
    const auto rows = pages[2]->collectionView->visibleCells();
    ASSERT_EQ(rows.size(), 2u) << "a page without steps shows its title and solution rows";
    EXPECT_EQ(rows[0]->frame().size.width, pages[2]->collectionView->bounds().width());
    // One slot is the scroll distance from a page to the next. An offset of two slots therefore
    // selects page 2, counted from zero.
    const double slot = five.pager->pages->pageScrollView->slotWidth();
    five.pager->pages->pageScrollView->pageScrollView->setContentOffset(Point{slot * 2, 0});
    EXPECT_EQ(five.pager->pageControl->currentPage(), 2);

    PagerScreen one(1);
    EXPECT_TRUE(one.pager->pageControl->isHidden());
    EXPECT_TRUE(one.pager->pageControlLabel->isHidden());
}

// A frame in the window's coordinates.
Rect onScreen(const View& view) {
    // A null target stands for the window, as in UIKit, so frames of views with different parents
    // can be compared directly. The view has to be in the window for that.
    return view.convert(view.bounds(), nullptr);
}

// Checks the height that all pages share and the insets inside each card. The expected height is
// worked out from the rows themselves, so it follows the content instead of a fixed number.
TEST(PagerScreen, PagesAreAsTallAsTheTallestListWithEvenInsetsInTheirCards) {
    PagerScreen screen(3);
    auto& pages = screen.pager->pages->orderedViewControllers;
    ASSERT_EQ(pages.size(), 3u);
    // A finger swipes to the second page, a page with no steps button.
    ASSERT_TRUE(sys::ui::testing::pan(*screen.pager->pageViewControllerContainer, Point{-240, 0}));
    screen.loop.runUntilIdle();
    EXPECT_EQ(screen.pager->pageControl->currentPage(), 1);

    // The bottom edge of a list's lowest row is the height it needs; the largest of these over all
    // pages is what the container must have.
    double tallest = 0;
    for (const auto& page : pages) {
        double bottom = 0;
        for (const auto& row : page->collectionView->visibleCells()) {
            bottom = std::max(bottom, row->frame().maxY());
        }
        tallest = std::max(tallest, bottom);
    }
    const Rect container = onScreen(*screen.pager->pageViewControllerContainer);
    EXPECT_EQ(container.height(), tallest) << "no empty panel under the tallest card";
    EXPECT_EQ(onScreen(*screen.pager->pageControl).minY(), container.maxY() + 8);

    // Page 1 comes first because the swipe above left it on screen. The pan at the end of each
    // pass brings back the page before it, so page 0 is in place when its frames are measured.
    for (std::size_t index : {1u, 0u}) {
        SCOPED_TRACE(index);
        const auto list = pages[index]->collectionView;
        const Rect card = onScreen(*list);
        const auto header = sys::ui::testing::find<Button>(list, HeaderCell::shareIdentifier);
        ASSERT_TRUE(header);
        // The share button sits two levels below its cell, so its grandparent must be the
        // HeaderCell. The cast gives null, and the test stops, if that nesting changes.
        const auto title = std::dynamic_pointer_cast<HeaderCell>(header->superview()->superview());
        ASSERT_TRUE(title);
        // The title's left inset is the measure for the right side: the end of the Share label
        // must keep the same distance from the card's edge, within one point.
        const double titleInset = onScreen(*title->titleTxt).minX() - card.minX();
        EXPECT_NEAR(card.maxX() - onScreen(*header->titleLabel()).maxX(), titleInset, 1)
            << "Share keeps the inset the title keeps";
        // Only the first solution has steps, so only page 0 has this button. Equal distances to
        // both edges mean that it is centred in the card.
        if (index == 0) {
            const auto steps =
                sys::ui::testing::findView(list, SeeStepsButtonCell::buttonIdentifier);
            ASSERT_TRUE(steps);
            const Rect button = onScreen(*steps);
            EXPECT_EQ(button.minX() - card.minX(), card.maxX() - button.maxX());
        }
        ASSERT_TRUE(
            sys::ui::testing::pan(*screen.pager->pageViewControllerContainer, Point{240, 0}));
        screen.loop.runUntilIdle();
    }
}

TEST(PagerScreen, RelatedCardsAreAsTallAsTheirContent) {
    // Installed before the screen is built, because the heights below depend on how the text is
    // measured and wrapped.
    PangoTextEngine::install();
    PagerScreen screen(1);
    // A finger scrolls the screen down to the blocks while they load; the answers then give
    // each block the height its cards need.
    ASSERT_TRUE(sys::ui::testing::pan(*screen.pager->scrollView, Point{0, -300}));
    screen.loop.runUntilIdle();
    screen.videos.completions[0](testing::videos(2), std::nullopt);
    screen.wiki.completions[0](testing::hits(2), std::nullopt);
    screen.articleCompletions[0](std::vector<Article>{
        article(1, "Why the quadratic formula works for every quadratic equation",
                "Completing the square, step by step.")});
    screen.loop.advance(std::chrono::milliseconds(100)); // the screen's next frames

    const auto video = screen.pager->relatedVideoContentView->pages.at(0);
    // Looks only at the card's direct subviews and keeps the last image view among them.
    std::shared_ptr<View> smallLogo;
    for (const auto& part : video->subviews()) {
        if (std::dynamic_pointer_cast<ImageView>(part)) {
            smallLogo = part;
        }
    }
    ASSERT_TRUE(smallLogo);
    const Rect logo = onScreen(*smallLogo);
    const Rect channel = onScreen(*video->author->titleLabel());
    EXPECT_EQ(channel.minX(), logo.maxX() + 8) << "the channel's name starts beside its logo";
    const Rect videoTitle = onScreen(*video->text);
    // With the label's own width and no limit on the height, sizeThatFits gives the height of the
    // wrapped lines. A label cut short, or stretched by spare room, would differ by more than the
    // one point allowed.
    EXPECT_NEAR(
        videoTitle.height(),
        video->text->sizeThatFits({videoTitle.width(), std::numeric_limits<double>::max()}).height,
        1)
        << "the title has the room of its lines";
    // The 39 points below the title are the room of the channel line; a larger distance would mean
    // an empty strip at the bottom of the card.
    EXPECT_NEAR(onScreen(*video).maxY() - onScreen(*video->text).maxY(), 39, 1)
        << "the card ends under its channel line";

    const auto wiki = screen.pager->wikipediaView->pages.at(0);
    const Rect badge = onScreen(*wiki->linkButton);
    EXPECT_NEAR(badge.minY(), onScreen(*wiki->descriptionLabel).maxY() + 16, 1);
    // The card's height comes from its content: it ends 22 points under the badge, which itself
    // starts 16 points under the description.
    EXPECT_EQ(onScreen(*wiki).maxY(), badge.maxY() + 22);
    ASSERT_TRUE(wiki->linkButton->imageView()->image()) << "the badge shows its logo";
    // The encyclopedia block starts exactly where the video block ends, so a video block of the
    // wrong height would show here as a gap or an overlap.
    EXPECT_EQ(onScreen(*screen.pager->wikipediaView).minY(),
              onScreen(*screen.pager->relatedVideoContentView).maxY());

    const auto page = screen.pager->articlesView->pages.at(0);
    const Rect title = onScreen(*page->titleLabel);
    const double lines =
        page->titleLabel->sizeThatFits({title.width(), std::numeric_limits<double>::max()}).height;
    // A width of zero sets no limit, as in UIKit, so this is the height of the unwrapped title.
    // Half as much again lies between one line and two: only a title that really wraps passes the
    // comparison.
    const double oneLine =
        page->titleLabel->sizeThatFits({0, std::numeric_limits<double>::max()}).height;
    EXPECT_GT(lines, 1.5 * oneLine) << "the title takes two lines";
    EXPECT_GE(title.height(), lines);
    EXPECT_EQ(onScreen(*page->textLabel).minY(), title.maxY() + 8);
}

// An encyclopedia reply whose title and snippet are each one word of two mebibytes: the reader
// keeps of them what a card shows, and the screen lays the card out at once.
TEST(PagerScreen, AnEncyclopediaReplyOfOneLongWordIsLaidOutAtOnce) {
    PangoTextEngine::install();
    PagerScreen screen(1);
    ASSERT_TRUE(sys::ui::testing::pan(*screen.pager->scrollView, Point{0, -300}));
    screen.loop.runUntilIdle();
    // 2 << 20 is 2,097,152 bytes without a space, so there is no word boundary to wrap at. The
    // letter needs no escaping and can be placed into the JSON text as it is.
    const std::string word(std::size_t{2} << 20, 'w');
    const auto reply = sys::JSONDecoder().decode<WikipediaSearchResponse>(
        sys::dataFromString(R"({"query": {"search": [{"title": ")" + word + R"(", "snippet": ")" +
                            word + R"(", "pageid": 1}]}})"));
    const auto& hits = reply.query.search;
    ASSERT_EQ(hits.size(), 1u);
    // Decoding already cuts both texts to their first bytes, so neither the card nor the text
    // engine receives the full word.
    ASSERT_EQ(hits[0].title, word.substr(0, displayedTitleBytes));
    ASSERT_EQ(hits[0].description, word.substr(0, displayedSummaryBytes));

    // The clock starts after decoding, so the limit covers filling the card and laying it out.
    // Processor time is used because waiting, or other programs on a busy machine, would distort
    // elapsed time.
    const double start = sys::testing::processorSeconds();
    screen.wiki.completions[0](hits, std::nullopt);
    screen.loop.advance(std::chrono::milliseconds(100)); // the screen's next frames
    const double seconds = sys::testing::processorSeconds() - start;
    EXPECT_LT(seconds, 0.1) << "the card's layout";
    const auto card = screen.pager->wikipediaView->pages.at(0);
    EXPECT_EQ(card->titleLabel->text(), hits[0].title);
    EXPECT_GT(onScreen(*card->titleLabel).height(), 0);
}

// Before the video notice is accepted the cards show no thumbnail and ask for none; a finger that
// taps a card and agrees gives every card its thumbnail, the tapped one playing over its own.
TEST(PagerScreen, AFingerThatAcceptsTheVideoNoticeBringsEveryCardsThumbnail) {
    // The cards are filled while the notice is still open, so their thumbnails have to be fetched
    // later, when the acceptance arrives. That must reach all three cards, not just the tapped
    // one.
    PangoTextEngine::install();
    PagerScreen screen(1);
    ASSERT_TRUE(sys::ui::testing::pan(*screen.pager->scrollView, Point{0, -300}));
    screen.videos.completions.at(0)(testing::videos(3), std::nullopt);
    screen.loop.runUntilIdle();
    screen.window->layoutIfNeeded();
    const auto& cards = screen.pager->relatedVideoContentView->pages;
    ASSERT_EQ(cards.size(), 3u);
    for (const auto& card : cards) {
        EXPECT_FALSE(card->imageView->image());
    }
    EXPECT_TRUE(screen.thumbnailRequests.empty());

    ASSERT_TRUE(sys::ui::testing::tap(*cards[0]->playVideoControl));
    screen.loop.runUntilIdle();
    // Searched from the window, since the notice is presented over the pager and is not part of
    // the pager's own view.
    const auto agree = sys::ui::testing::find<Button>(
        screen.window, YouTubePrivacyPolicyViewController::agreeIdentifier);
    ASSERT_TRUE(agree) << "the notice asks first";
    ASSERT_TRUE(sys::ui::testing::tap(*agree));
    screen.loop.advance(std::chrono::seconds(1)); // the notice's dismissal
    // Exactly three requests in card order: no card asks twice, and the untapped cards ask as
    // well.
    EXPECT_EQ(screen.thumbnailRequests,
              (std::vector<std::string>{"https://img.invalid/1.jpg", "https://img.invalid/2.jpg",
                                        "https://img.invalid/3.jpg"}));
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const auto picture = cards[i]->imageView->image();
        ASSERT_TRUE(picture) << "card " << i;
        EXPECT_EQ(picture->size(), (Size{480, 360})) << "card " << i;
    }
    // Only the tapped card starts playing. The other two must keep their thumbnails visible after
    // the acceptance.
    EXPECT_EQ(cards[0]->player->state(), VideoPlayerState::playing);
    EXPECT_FALSE(cards[1]->imageView->isHidden()) << "a paused card shows its thumbnail";
    EXPECT_FALSE(cards[2]->imageView->isHidden());
}

// An empty answer is a success without videos. The video block then stays on screen with its one
// card, unlike the articles block, which hides itself when its list is empty.
TEST(PagerScreen, AVideoSearchWithoutVideosKeepsTheBlockWithItsUnfilledCard) {
    PagerScreen screen;
    screen.videos.completions.at(0)(std::vector<YouTubeVideoItem>{}, std::nullopt);
    screen.loop.runUntilIdle();
    EXPECT_FALSE(screen.pager->relatedVideoContentView->isHidden());
    EXPECT_EQ(screen.pager->relatedVideoContentView->pages.size(), 1u);
    EXPECT_FALSE(screen.pager->relatedContentView->isHidden());
}

TEST(PagerScreen, ArticlesHideThemselvesOrOpen) {
    PagerScreen screen;
    // The 4 comes from the fixture's function for the number of articles and must arrive at the
    // provider unchanged.
    ASSERT_EQ(screen.articleLimits, std::vector<std::int64_t>{4});
    screen.articleCompletions[0](std::vector<Article>{article(7, "Roots", "Text")});
    screen.loop.runUntilIdle();
    auto page = screen.pager->articlesView->pages.at(0);
    // The fixture's database function throws, so the viewed mark cannot be stored. The tap must
    // still open article 7 and take the new mark off the page.
    page->tapped();
    EXPECT_EQ(screen.openedArticles, std::vector<std::int64_t>{7})
        << "opened even though the viewed mark cannot be written";
    EXPECT_TRUE(page->newView->isHidden());

    // A second load is request 1. Its empty list means that there is nothing to show, so the whole
    // block hides instead of offering a retry.
    screen.pager->articlesView->startLoading();
    screen.articleCompletions[1](std::vector<Article>{});
    screen.loop.runUntilIdle();
    EXPECT_TRUE(screen.pager->articlesView->isHidden());
    EXPECT_FALSE(screen.pager->relatedContentView->isHidden()) << "the other blocks still show";

    // A missing list, in contrast to an empty one, is a failure. The block keeps a page with the
    // error panel, and reload hides that panel and sends the second request.
    PagerScreen failing;
    failing.articleCompletions[0](std::nullopt);
    failing.loop.runUntilIdle();
    auto first = failing.pager->articlesView->pages.at(0);
    EXPECT_FALSE(first->errorView()->isHidden());
    first->tapped();
    EXPECT_TRUE(failing.openedArticles.empty()) << "a page without an article opens nothing";
    first->reload();
    EXPECT_TRUE(first->errorView()->isHidden());
    EXPECT_EQ(failing.articleLimits.size(), 2u);
}

// A page that showed an article and whose next load failed is a failure card like any other: its
// retry loads again and a tap opens nothing.
TEST(PagerScreen, AFailedReloadOfShownArticlesOffersTheRetry) {
    PagerScreen screen;
    screen.articleCompletions[0](std::vector<Article>{article(7, "Roots", "Text")});
    screen.loop.runUntilIdle();
    screen.pager->articlesView->startLoading();
    // The page still stands where article 7 was shown. If the failure left that article attached
    // to it, the tap below would open it, and openedArticles would not be empty.
    screen.articleCompletions[1](std::nullopt);
    screen.loop.runUntilIdle();
    auto page = screen.pager->articlesView->pages.at(0);
    EXPECT_FALSE(page->errorView()->isHidden());
    page->tapped();
    EXPECT_TRUE(screen.openedArticles.empty());
    page->reload();
    EXPECT_TRUE(page->errorView()->isHidden());
    // Three requests in all: the one made when the screen opened, the failed reload and the retry.
    EXPECT_EQ(screen.articleLimits.size(), 3u);
}

// The same share gives different texts depending on the chosen target. The first half uses the
// app's configured manager, the second a manager with nothing but a hashtag.
TEST(ShareSheet, TextsPerActivityAndExclusions) {
    testing::HostWindow host;
    OrmelShareManager& solutions = ShareManager::shared().solutionShareManager;
    solutions.shareActivityWithImage(appSharingImage(), *host.window->rootViewController(), nullptr,
                                     true, std::vector<std::string>{ActivityType::print}, {});
    auto sheet = solutions.activityController();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->subject(), "Look how I'm solving math now!");
    const auto shared = [&](const char* type) { return sheet->resolvedItems(type).texts.at(0); };
    const std::string page = ShareManager::productPageAddress;
    EXPECT_EQ(shared(ActivityType::postToTwitter), "Solved with: Ardeno " + page);
    EXPECT_EQ(shared(ActivityType::message), "Solved with: Ardeno " + page);
    // Mail receives the product page as an HTML link around the name, while the message and the
    // post carry the plain address after it.
    EXPECT_EQ(shared(ActivityType::mail),
              "Solved with: <html><body><a href=\"" + page + "\">Ardeno</a></body></html>");
    EXPECT_EQ(sheet->resolvedItems(ActivityType::message).images.size(), 1u);

    // Of the three types offered, two drop out for different reasons: print was excluded by the
    // call above, and the messaging extension is left out by the sheet itself. The list is static
    // and therefore holds for other sheets in the process, so it is set again after the check.
    ActivityViewController::setDeviceActivityTypes(
        {ActivityType::message, ActivityType::print,
         UIActivityWithoutWhatsAppViewController::whatsAppShareExtension});
    EXPECT_EQ(sheet->availableActivityTypes(), std::vector<std::string>{ActivityType::message});
    ActivityViewController::setDeviceActivityTypes({ActivityType::message, ActivityType::mail});

    // Without any configured text the sheet falls back to "Data provided by: " and the hashtag,
    // for known targets and for an unknown one such as "other.app". A missing image does not
    // prevent the share.
    OrmelShareManager unworded;
    unworded.hashtag = "#Ardeno";
    testing::HostWindow other;
    unworded.shareActivityWithImage(nullptr, *other.window->rootViewController(), nullptr, true,
                                    std::nullopt, {});
    for (const char* type : {ActivityType::mail, ActivityType::postToTwitter, "other.app"}) {
        EXPECT_EQ(unworded.activityController()->resolvedItems(type).texts,
                  std::vector<std::string>{"Data provided by: #Ardeno"})
            << type;
    }
}

TEST(PagerScreen, ATappedShareOpensTheSheetWithEveryTargetButTheMessagingExtension) {
    PangoTextEngine::install();
    // The offered targets are static, so the list is saved here and put back at the end.
    const auto offered = ActivityViewController::deviceActivityTypes();
    ActivityViewController::setDeviceActivityTypes(
        {ActivityType::message, ActivityType::postToFacebook,
         UIActivityWithoutWhatsAppViewController::whatsAppShareExtension, ActivityType::mail});
    PagerScreen screen(1);
    const auto share = sys::ui::testing::find<Button>(
        screen.pager->pages->orderedViewControllers.at(0)->collectionView,
        HeaderCell::shareIdentifier);
    ASSERT_TRUE(share);
    ASSERT_TRUE(sys::ui::testing::tap(*share));
    // The sheet appears 100 ms after the tap, because the solution is first drawn as a picture.
    screen.loop.advance(std::chrono::milliseconds(100));
    const auto sheet = screen.shareManager.activityController();
    ASSERT_TRUE(sheet);
    // The pager's own exclusion list is empty, so the missing extension button below must be due
    // to the sheet and not to the caller.
    EXPECT_EQ(sheet->excludedActivityTypes(), std::vector<std::string>{})
        << "the pager excludes nothing itself";
    const auto drawn = std::dynamic_pointer_cast<ActivitySheetView>(sheet->view());
    ASSERT_TRUE(drawn);
    screen.window->layoutIfNeeded();
    EXPECT_FALSE(drawn->buttonFor(UIActivityWithoutWhatsAppViewController::whatsAppShareExtension));
    for (const char* type :
         {ActivityType::message, ActivityType::postToFacebook, ActivityType::mail}) {
        EXPECT_TRUE(drawn->buttonFor(type)) << type;
    }
    // Cancelling has to end the share as well. Once the dismissal has had its second, isSharing is
    // false and another share can start.
    ASSERT_TRUE(sys::ui::testing::tap(*drawn->cancelButton()));
    screen.loop.advance(std::chrono::seconds(1));
    EXPECT_FALSE(screen.pager->isSharing());
    ActivityViewController::setDeviceActivityTypes(offered);
}

// Fills one card with three kinds of content in turn, so each fill also has to undo what the one
// before it left behind.
TEST(ShareSolutionView, SizeFollowsTheContent) {
    PangoTextEngine::install();
    auto card = make<ShareSolutionView>();
    card->fill("", "", std::string());
    // With nothing to show the card keeps its minimum of 400 × 375. Its origin is minus its own
    // size, which places it just outside the top left corner of its parent.
    EXPECT_EQ(card->frame(), (Rect{{-400, -375}, {400, 375}}));

    card->fill("x^2-5x+6=0", "plot", std::make_shared<const Image>(Size{300, 520}, 1));
    const Size problem = card->inputTxt->intrinsicContentSize();
    // The width is that of the problem plus 80, but at least 400. The height adds the picture's
    // 520, the problem's height and 226 for the rest: a problem 20 points tall gives 766.
    EXPECT_EQ(card->frame().size,
              (Size{std::max(problem.width + 80, 400.0), 520 + problem.height + 226}));
    EXPECT_EQ(card->solutionTitleTxt->text(), "PLOT");

    // A string in place of a picture switches the card to its text label and hides the image view.
    // Upper-casing may lengthen the title: "ß" becomes "SS", so six letters turn into seven.
    card->fill("x", "Straße", std::string("x=\\frac{1}{2}"));
    EXPECT_EQ(card->solutionTitleTxt->text(), "STRASSE");
    EXPECT_TRUE(card->solutionImg->isHidden());
    EXPECT_FALSE(card->solutionTxt->isHidden());
}

// Follows one share from the call to the files it leaves behind, and checks that a second call is
// refused while the first is running and accepted after it.
TEST(PagerScreen, SharesOneRenderedSolutionAtATime) {
    PangoTextEngine::install();
    // The process id keeps test runs that happen at the same time apart. The folder is emptied
    // first, so files from an earlier run with the same id cannot be taken for this share.
    const auto folder =
        std::filesystem::temp_directory_path() / ("velmora-shares-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    recordSharesInFolder(folder);
    PagerScreen screen;
    screen.shareManager.defaultTextToShare = "Solved with: Ardeno";
    auto sender = screen.pager->inputTxt;
    screen.pager->shareSolution("Solutions", std::string("x=2\\quad\\text{or}\\quad x=3"), sender);
    screen.pager->shareSolution("Other", std::string("y=1"), sender);
    EXPECT_EQ(screen.pager->shareView->solutionTxt->latex(), "x=2\\quad\\text{or}\\quad x=3")
        << "a second share while the first is under way is refused";
    // Stepping 99 ms and then 1 ms pins the delay from both sides: no sheet just before 100 ms,
    // and a sheet exactly at it.
    screen.loop.advance(std::chrono::milliseconds(99));
    EXPECT_FALSE(screen.shareManager.activityController()) << "rendered 100 ms after the fill";
    screen.loop.advance(std::chrono::milliseconds(1));
    auto sheet = screen.shareManager.activityController();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(screen.pager->presentedViewController(), sheet);

    // Completing the activity starts the closing of the sheet. The share counts as over only after
    // that, hence the second of loop time before isSharing is checked.
    sheet->complete(ActivityType::message, true);
    screen.loop.advance(std::chrono::seconds(1));
    EXPECT_FALSE(screen.pager->isSharing());
    // The recorder is static; clearing it keeps later shares, including the one at the end of this
    // test, from being recorded.
    ActivityViewController::setRecorder({});

    std::filesystem::path share;
    // Keeps the last entry visited, and directory order is unspecified. That is enough because the
    // refused call left nothing, so the folder holds a single share.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        share = entry.path();
    }
    ASSERT_FALSE(share.empty());
    std::ifstream png(share / "image-1.png", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(png)), {});
    const Image picture = ImageCodec::decode(bytes);
    const Size card = screen.pager->shareView->bounds().size;
    const double scale = Screen::main().scale();
    // The file is measured in pixels and the card in points, so the screen's scale links them: a
    // 400 × 375 card at scale 2 would give 800 × 750.
    EXPECT_EQ(picture.size(), (Size{card.width * scale, card.height * scale}));
    std::set<std::uint32_t> colours;
    const auto pixels = picture.pixels();
    // Takes every 97th pixel of four bytes each and packs its first three bytes into one number.
    // The bound i + 3 keeps the last sample inside the buffer. A blank picture would yield a
    // single colour.
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4 * 97) {
        colours.insert(pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2]);
    }
    EXPECT_GT(colours.size(), 3u) << "the picture is not blank";
    std::ifstream text(share / "text-1.txt");
    const std::string shared((std::istreambuf_iterator<char>(text)), {});
    EXPECT_EQ(shared, "Solved with: Ardeno");

    // The copy is optional and happens only when the variable is set and not empty. It has to come
    // before the folder is removed below.
    if (const char* images = std::getenv("VELMORA_SCREENSHOT_DIR"); images && *images) {
        std::filesystem::copy_file(share / "image-1.png",
                                   std::filesystem::path(images) / "pager-shared-solution.png",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::remove_all(folder);

    // After the sheet has closed the next share goes through, with its own solution.
    screen.pager->shareSolution("Other", std::string("y=1"), sender);
    // The title proves that the view was filled again: the same call was refused earlier, when the
    // first solution stayed in the view.
    EXPECT_EQ(screen.pager->shareView->solutionTitleTxt->text(), "OTHER");
}

// Produces pictures for a person to look at, so it runs only when a target folder is named. Apart
// from that it checks that each video card has its thumbnail and that the picture of the whole
// window reports no faults.
TEST(PagerScreen, Pictures) {
    const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR");
    if (!folder || !*folder) {
        GTEST_SKIP() << "VELMORA_SCREENSHOT_DIR names where the pictures go";
    }
    PangoTextEngine::install();
    PagerScreen screen(3);
    // A person who accepted the video notice earlier: the cards show their thumbnails.
    screen.defaults.set(true, YouTubePrivacyPolicyViewController::storageKey());
    screen.videos.completions[0](testing::videos(3), std::nullopt);
    screen.wiki.completions[0](testing::hits(3), std::nullopt);
    screen.articleCompletions[0](std::vector<Article>{
        article(1, "Why the quadratic formula works", "Completing the square, step by step.")});
    screen.loop.runUntilIdle();
    screen.window->layoutIfNeeded();
    for (const auto& card : screen.pager->relatedVideoContentView->pages) {
        ASSERT_TRUE(card->imageView->image()) << "each card shows its thumbnail";
    }
    // The returned list names what is wrong with the picture; it is printed on failure, so the log
    // shows the reason.
    const auto faults = sys::ui::testing::takePicture(*screen.window, "pager-solution-page.png");
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    // The block under the solutions on its own, its rounded top on the page's colour.
    testing::saveViewPicture(*screen.pager->relatedContentView, "pager-related-content.png",
                             *screen.pager->view()->backgroundColor());
}

} // namespace
} // namespace velmora
