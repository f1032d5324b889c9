// The education tab's list driven as a person would: its loading, cards, footer, error and
// all-loaded states over a page loader the test answers, and, when VELMORA_SCREENSHOT_DIR names
// a folder, its picture.
#include "Velmora/Articles/Articles.hpp"
#include "Velmora/Articles/Controllers/ArticlesListViewController.hpp"
#include "Velmora/Articles/Views/ArticleCell.hpp"
#include "Velmora/Articles/Views/ArticlesListFooterView.hpp"
#include "Velmora/Articles/Views/ArticlesListHeaderView.hpp"
#include "Velmora/Articles/Views/ArticlesNotificationPermissionView.hpp"
#include "system/foundation/NotificationCenter.hpp"
#include "system/nettesting/LoopbackServer.hpp"
#include "system/notifications/NotificationCenter.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Device.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/graphics/DrawingContext.hpp"
#include "system/ui/graphics/ImageCodec.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"
#include "system/ui/testing/Alerts.hpp"
#include "system/ui/testing/PictureCheck.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <set>

namespace velmora::articles {
namespace {

using namespace sys::ui;
namespace skeleton = sys::sdk::skeleton;

// Each article is new, so configuring its card asks whether it was viewed. The image URL names no
// server; tests that need pictures build their own articles.
Article article(std::int64_t id) {
    return Article(id, "Article " + std::to_string(id), "What the article is about, in short.",
                   *sys::URL::fromString("about:blank"), "<p></p>", true);
}

// The controller in a window, inside a navigation controller, with page requests recorded for the
// test to answer by index. The environment closures read this object's fields on each call, so a
// test can change `french` or `viewed` after the screen is up.
struct ListScreen {
    struct Request {
        std::int64_t offset;
        ArticlesDataProvider::PageCompletion completion;
    };

    sys::TestMainLoop loop;
    std::vector<Request> requests;
    std::int64_t serverTotal = 25;
    // A change here shows only once the cards are configured again.
    std::set<std::int64_t> viewed;
    // Every card's configuration of a new article asks whether it was viewed.
    int viewedLookups = 0;
    int menuOpenings = 0;
    bool french = false;
    sys::UserDefaults defaults = sys::UserDefaults::inMemory();
    // The loader captures `this` and the presenter takes `loop`, so both `requests` and `loop`
    // have to be declared above.
    std::shared_ptr<ArticlesListPresenter> presenter = std::make_shared<ArticlesListPresenter>(
        [this](std::int64_t offset, ArticlesDataProvider::PageCompletion completion) {
            requests.push_back({offset, std::move(completion)});
        },
        loop);
    std::shared_ptr<ArticlesListViewController> screen;
    std::shared_ptr<Window> window = make<Window>(Rect{{0, 0}, {390, 844}});

    // The default is a phone-sized window. A `status` of 1 leads to the notification prompt at the
    // end of the list, and 2 to none.
    explicit ListScreen(int status = 1, bool iPad = false, Size size = {390, 844}) {
        window->setFrame({{0, 0}, size});
        PangoTextEngine::install();
        // current() is shared by all tests in the process, so earlier settings are cleared and
        // this test's status is in place before the controller is made.
        sys::notifications::NotificationCenter::current().reset();
        sys::notifications::NotificationCenter::current().setSettings({status});
        screen = make<ArticlesListViewController>(
            presenter, ArticlesListViewController::Environment{
                           [iPad] { return iPad; },
                           [this] {
                               return Articles::shouldShowEnglishOnlyNotify(french ? "fr" : "en",
                                                                            defaults);
                           },
                           [this](std::int64_t id) {
                               ++viewedLookups;
                               return viewed.contains(id);
                           },
                           [this] { ++menuOpenings; },
                           defaults,
                       });
        window->setRootViewController(make<NavigationController>(screen));
        window->makeKeyAndVisible();
        // After this the first page has been requested, so a test can answer request 0 straight
        // away.
        settle();
    }
    // Clears the shared notification settings again, so the next test does not inherit them.
    ~ListScreen() {
        window->setHidden(true);
        sys::notifications::NotificationCenter::current().reset();
    }

    // Drains the loop so that delivered pages reach the grid, lays the window out, then drains
    // again for whatever the layout itself queued. One drain alone could leave that later work
    // pending.
    void settle() {
        loop.runUntilIdle();
        window->layoutIfNeeded();
        loop.runUntilIdle();
    }
    // Answers the request with the server's articles from its offset.
    void answer(std::size_t index) {
        std::vector<Article> page;
        // Ids start at 1, so offset 10 gives articles 11 to 20. At or past the total the page is
        // empty.
        for (auto id = requests[index].offset;
             id < std::min(requests[index].offset + 10, serverTotal); ++id) {
            page.push_back(article(id + 1));
        }
        requests[index].completion(std::move(page), serverTotal, std::nullopt);
        settle();
    }
    // Fails the request with an empty list and a total of 0, then settles so that the error state
    // is on screen.
    void fail(std::size_t index) {
        requests[index].completion({}, 0, ArticlesDataProvider::Errors::loadDataFail);
        settle();
    }
    std::vector<std::int64_t> offsets() const {
        std::vector<std::int64_t> offsets;
        for (const auto& request : requests) {
            offsets.push_back(request.offset);
        }
        return offsets;
    }
    CollectionView& grid() { return *screen->collectionView(); }
    // The end is worked out from the cards present now, so it has to be called again after a page
    // was added. Bringing the last card into view is what makes the screen ask for the next page.
    void scrollToEnd() {
        grid().setContentOffset(grid().maximumContentOffset());
        settle();
    }
    // Fetched afresh on each call, because the footer's class changes with the state: spinner or
    // retry block while pages remain, the notification prompt once all are loaded. Tests tell them
    // apart with a dynamic cast.
    std::shared_ptr<ReusableView> footer() {
        return grid().supplementaryView(elementKindSectionFooter, {0, 0});
    }
    // Asks the controller for the height directly; 0 means that no footer is shown.
    double footerHeight() { return screen->referenceSizeForFooter(grid(), 0)->height; }
};

TEST(ArticlesListScreen, PagesThroughTheArticlesFromSkeletonToCardsToTheNotificationPrompt) {
    ListScreen list;
    // Loading: the shimmer over two placeholder cards; the first page is asked for.
    EXPECT_TRUE(skeleton::isSkeletonActive(list.grid()));
    EXPECT_EQ(list.grid().visibleCells().size(), 2u);
    EXPECT_FALSE(skeleton::placeholderBlocks(
                     *std::static_pointer_cast<ArticleCell>(list.grid().visibleCells()[0])
                          ->previewContentView->titleLabel)
                     .empty());
    EXPECT_EQ(list.offsets(), std::vector<std::int64_t>{0});

    // Cards, with the footer's spinner below while more pages exist.
    list.answer(0);
    EXPECT_FALSE(skeleton::isSkeletonActive(list.grid()));
    EXPECT_EQ(list.grid().numberOfItems(0), 10);
    // 358 is the 390-point width less 16 on each side.
    EXPECT_EQ(list.grid().frameOfItem({0, 0})->size, (Size{358, 322})) << "one card a row";
    EXPECT_EQ(list.footerHeight(), 150);

    // Reaching the tenth card asks for the next page, once.
    list.scrollToEnd();
    EXPECT_EQ(list.offsets(), (std::vector<std::int64_t>{0, 10}));
    auto footer = std::dynamic_pointer_cast<ArticlesListFooterView>(list.footer());
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->state(), ArticlesListFooterView::State::loading);

    // A failed page: the footer's retry block; the last card loads nothing until retried.
    list.fail(1);
    EXPECT_EQ(footer->state(), ArticlesListFooterView::State::error);
    // Scrolling away and back shows the last card anew, which would normally request a page; after
    // a failure it must not.
    list.grid().setContentOffset({0, 0});
    list.settle();
    list.scrollToEnd();
    EXPECT_EQ(list.offsets().size(), 2u);
    footer = std::dynamic_pointer_cast<ArticlesListFooterView>(list.footer());
    ASSERT_TRUE(footer && sys::ui::testing::tap(*footer->errorView->actionButton));
    EXPECT_EQ(footer->state(), ArticlesListFooterView::State::loading);
    // The retry repeats offset 10, because the failed page added no cards.
    EXPECT_EQ(list.offsets(), (std::vector<std::int64_t>{0, 10, 10}));
    list.answer(2);
    list.scrollToEnd();
    // Index 3 is the request for offset 20, sent when the scroll above reached the twentieth card.
    list.answer(3);
    EXPECT_EQ(list.grid().numberOfItems(0), 25);
    list.scrollToEnd();
    EXPECT_EQ(list.offsets(), (std::vector<std::int64_t>{0, 10, 10, 20})) << "all loaded";

    // All loaded: the notification prompt, gone once notifications are allowed.
    EXPECT_EQ(list.footerHeight(), 275);
    EXPECT_TRUE(std::dynamic_pointer_cast<ArticlesNotificationPermissionView>(list.footer()));
    sys::notifications::NotificationCenter::current().setSettings({2});
    // Changing the setting alone tells the screen nothing; this post plays the part of the app
    // coming back to the front.
    sys::NotificationCenter::defaultCenter().post(ApplicationNotification::didBecomeActive);
    list.settle();
    EXPECT_TRUE(list.screen->notificationsEnabled());
    EXPECT_EQ(list.footerHeight(), 0);
}

TEST(ArticlesListScreen, APageAddedToALongListConfiguresOnlyTheCardsOnScreen) {
    ListScreen list;
    // A hundred full pages bring the list to 1000 and leave one page of ten for the measured step.
    list.serverTotal = 1010;
    // Each pass answers the newest request and asks for the next. When the loop ends, the request
    // for offset 1000 is out and unanswered.
    while (list.grid().numberOfItems(0) < 1000) {
        list.answer(list.requests.size() - 1);
        list.presenter->loadNextPage(); // what reaching the last card does
    }
    list.scrollToEnd();
    // Cleared after the scroll, so only the cards configured because of the last page are counted.
    list.viewedLookups = 0;
    list.answer(list.requests.size() - 1);
    EXPECT_EQ(list.grid().numberOfItems(0), 1010);
    const auto onScreen = list.grid().visibleCells().size();
    EXPECT_GT(list.viewedLookups, 0);
    // The limit depends on what fits on screen, with one lookup to spare; configuring the whole
    // list again would take over a thousand.
    EXPECT_LE(static_cast<std::size_t>(list.viewedLookups), onScreen + 1)
        << "a card per visible place, not per article";
}

// The window stays 1024 by 768 throughout, so the side inset depends on the device's orientation
// and not on the window's shape.
TEST(ArticlesListScreen, ATabletShowsTwoCardsARowWithSideInsetsByOrientation) {
    struct Case {
        DeviceOrientation orientation;
        double side;
    };
    for (const auto& [orientation, side] :
         {Case{DeviceOrientation::landscapeLeft, 155}, Case{DeviceOrientation::landscapeRight, 155},
          Case{DeviceOrientation::portrait, 24}}) {
        // Set before the screen is built, so that its first layout already uses this orientation.
        Device::current().setOrientation(orientation);
        ListScreen list(1, true, {1024, 768});
        list.answer(0);
        // Two cards and a 16-point gap share what the insets leave. At 1024 points wide, landscape
        // gives (1024 - 310 - 16) / 2 = 349 and portrait (1024 - 48 - 16) / 2 = 480.
        const double width = (list.grid().bounds().size.width - 2 * side - 16) * 0.5;
        EXPECT_EQ(list.grid().frameOfItem({0, 0}), (Rect{{side, 0}, {width, 322}})) << side;
        EXPECT_EQ(list.grid().frameOfItem({0, 1}), (Rect{{side + width + 16, 0}, {width, 322}}))
            << "beside the first";
        EXPECT_EQ(list.screen->contentInsets().bottom, 290);
    }
    // The device object is shared between tests, so the orientation is put back for those that
    // follow.
    Device::current().setOrientation(DeviceOrientation::portrait);
}

TEST(ArticlesListScreen, AFailedFirstPageShowsTheFullScreenErrorAndItsButtonStartsOver) {
    ListScreen list;
    list.fail(0);
    EXPECT_EQ(list.grid().backgroundView(), list.screen->errorView());
    EXPECT_EQ(list.grid().numberOfItems(0), 0);
    // With no card to stand under, the footer's retry block stays away and the full-screen error
    // is the only one.
    EXPECT_FALSE(list.screen->shouldShowFooterLoadingError());

    auto block = std::dynamic_pointer_cast<ArticlesContentErrorView>(
        list.screen->errorView()->subviews().at(0));
    ASSERT_TRUE(block && sys::ui::testing::tap(*block->actionButton));
    EXPECT_EQ(list.grid().backgroundView(), nullptr);
    EXPECT_TRUE(skeleton::isSkeletonActive(list.grid()));
    // The button asks for offset 0 again, and request 1 is then answered like any first page.
    EXPECT_EQ(list.offsets(), (std::vector<std::int64_t>{0, 0}));
    list.answer(1);
    EXPECT_EQ(list.grid().numberOfItems(0), 10);
}

TEST(ArticlesListScreen, AnEmptyServerShowsNoCardAndThePromptOnlyWhileNotAuthorised) {
    for (const auto& [status, height] : {std::pair{1, 275.0}, std::pair{2, 0.0}}) {
        ListScreen list(status);
        list.serverTotal = 0;
        list.answer(0);
        EXPECT_EQ(list.grid().numberOfItems(0), 0);
        EXPECT_EQ(list.footerHeight(), height) << status;
        list.scrollToEnd();
        // Scrolling to the end of an empty list asks for nothing more: only the first request is
        // there.
        EXPECT_EQ(list.offsets().size(), 1u);
    }
}

TEST(ArticlesListScreen, TheEnglishOnlyNoticeShowsOnAFrenchDeviceOverCardsUntilClosed) {
    ListScreen list;
    // Set after the screen was built, which works because the environment closure reads the flag
    // on each call.
    list.french = true;
    EXPECT_EQ(list.screen->referenceSizeForHeader(list.grid(), 0)->height, 0) << "no card yet";
    list.answer(0);
    EXPECT_EQ(list.screen->referenceSizeForHeader(list.grid(), 0)->height,
              ArticlesListHeaderView::noticeHeight + ArticlesListHeaderView::bottomInset);
    auto header = std::dynamic_pointer_cast<ArticlesListHeaderView>(
        list.grid().supplementaryView(elementKindSectionHeader, {0, 0}));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->notificationView->frame().origin.x, 16) << "in line with the cards";
    ASSERT_TRUE(sys::ui::testing::tap(*header->notificationView->closeButton));
    list.settle();
    EXPECT_EQ(list.screen->referenceSizeForHeader(list.grid(), 0)->height, 0);
    // Closing the notice stores false under this key. The closure that decides on the notice reads
    // the same defaults, so the header's height falls to 0.
    EXPECT_EQ(list.defaults.object(Articles::englishOnlyNotifyKey)->as<bool>(), false);
}

TEST(ArticlesListScreen, AFailedRefreshKeepsTheCardsAndSaysSoAndASuccessfulOneReplacesThem) {
    ListScreen list;
    list.answer(0);
    // Starts the list 16 points above its content, so that the downward drag pulls it past the top
    // and starts a refresh.
    list.grid().setContentOffset({0, -16});
    ASSERT_TRUE(sys::ui::testing::pan(list.grid(), Point{0, 150}));
    list.settle();
    EXPECT_EQ(list.offsets(), (std::vector<std::int64_t>{0, 0}));
    list.fail(1);
    auto alert = sys::ui::testing::presentedAlert(*list.window);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "Something went wrong");
    EXPECT_EQ(alert->actions().size(), 1u);
    EXPECT_TRUE(sys::ui::testing::chooseAlertAction(*list.window, "OK"));
    list.loop.advance(std::chrono::milliseconds(200));
    list.settle();
    EXPECT_FALSE(list.screen->refreshControl()->isRefreshing());
    EXPECT_EQ(list.grid().numberOfItems(0), 10);

    // Grows the list to two pages first, so that a refresh which only updated the first ten would
    // leave 20 and be noticed.
    list.scrollToEnd();
    list.answer(2);
    EXPECT_EQ(list.grid().numberOfItems(0), 20);
    list.screen->refresh();
    list.answer(3);
    EXPECT_EQ(list.grid().numberOfItems(0), 10) << "the first page alone";
}

TEST(ArticlesListScreen, ATappedCardOpensItsArticleAndAViewedOneLosesItsBadge) {
    // Records the ids of opened articles, which shows that a tap opens one article and which one
    // it is.
    struct Opened : ArticlesListViewControllerDelegate {
        std::vector<std::int64_t> ids;
        void openArticle(const Article& article) override { ids.push_back(article.id); }
    };
    ListScreen list;
    auto opened = std::make_shared<Opened>();
    list.screen->delegate = opened;
    list.answer(0);
    auto first = std::static_pointer_cast<ArticleCell>(list.grid().cellForItem({0, 0}));
    EXPECT_FALSE(first->newView->isHidden()) << "article 1 is new";
    ASSERT_TRUE(sys::ui::testing::tap(*first));
    EXPECT_EQ(opened->ids, std::vector<std::int64_t>{1});
    list.viewed.insert(1);
    // Adding the id to the set changes no card by itself; appearing again makes the screen look
    // the viewed state up.
    list.screen->viewWillAppear(false);
    list.settle();
    // Fetched again, because the grid may show the item in another cell than before.
    first = std::static_pointer_cast<ArticleCell>(list.grid().cellForItem({0, 0}));
    EXPECT_TRUE(first->newView->isHidden());
}

TEST(ArticlesListScreen, TheMenuItemTappedByAFingerOpensTheMenu) {
    ListScreen list;
    const auto item = list.screen->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(item);
    const auto menu = sys::ui::testing::findBarButton(list.window, *item);
    ASSERT_TRUE(menu) << sys::ui::testing::viewTree(*list.window);
    // The size is checked apart from the tap, since a driven tap would succeed on a button too
    // small for a finger.
    EXPECT_GE(menu->frame().width(), 24) << "a finger's reach";
    ASSERT_TRUE(sys::ui::testing::tap(*menu));
    EXPECT_EQ(list.menuOpenings, 1);
}

// An article's header picture as its server draws it: the id's colour and figure, `width`
// pixels wide, so that every card's picture tells which article it belongs to.
std::string articlePicture(std::int64_t id, double width) {
    static constexpr std::array<std::array<double, 3>, 3> colours{{
        {0.12, 0.33, 0.78},
        {0.05, 0.55, 0.42},
        {0.85, 0.45, 0.12},
    }};
    // Picks the colour by the remainder of the id, as the figure below does, so articles 1, 2 and
    // 3 differ in both.
    const auto& colour = colours[static_cast<std::size_t>(id) % colours.size()];
    const double height = width * 0.55;
    const auto png =
        ImageCodec::pngData(ImageRenderer({width, height}, 1).image([&](DrawingContext& c) {
            c.fill(BezierPath::rect({{0, 0}, {width, height}}),
                   Color::sRGB(colour[0], colour[1], colour[2], 1));
            const Color figure = Color::sRGB(1, 0.85, 0.35, 1);
            // The figures are measured in eighths of the width, so they keep their shape at
            // whatever width is asked for.
            const double unit = width / 8;
            switch (id % 3) {
            case 0: { // a fraction as a pie
                c.fill(BezierPath::ovalIn({{width / 2 - 1.5 * unit, height / 2 - 1.5 * unit},
                                           {3 * unit, 3 * unit}}),
                       Color::sRGB(1, 1, 1, 0.3));
                BezierPath slice;
                slice.moveTo({width / 2, height / 2});
                slice.lineTo({width / 2, height / 2 - 1.5 * unit});
                // A quarter of the circle, from the top to the right. The handle length is the
                // radius times about 0.55, so 1.5 units give 0.83.
                slice.curveTo({width / 2 + 1.5 * unit, height / 2},
                              {width / 2 + 0.83 * unit, height / 2 - 1.5 * unit},
                              {width / 2 + 1.5 * unit, height / 2 - 0.83 * unit});
                slice.close();
                c.fill(slice, figure);
                break;
            }
            case 1: { // a parabola
                BezierPath parabola;
                parabola.moveTo({2.5 * unit, height * 0.15});
                // The control points lie below the picture, at 1.1 of its height, but the curve
                // itself turns at about 0.86 and stays inside.
                parabola.curveTo({5.5 * unit, height * 0.15}, {3.5 * unit, height * 1.1},
                                 {4.5 * unit, height * 1.1});
                c.stroke(parabola, figure, unit / 6);
                break;
            }
            default: // a bar chart
                for (int bar = 0; bar < 4; ++bar) {
                    // The bars share a base at 0.85 of the height, and each top is 0.13 higher
                    // than the one before: from 0.65 for the first to 0.26 for the fourth.
                    const double top = height * (0.65 - 0.13 * bar);
                    c.fill(BezierPath::rect(
                               {{(2 + 1.1 * bar) * unit, top}, {0.8 * unit, height * 0.85 - top}}),
                           figure);
                }
            }
        }));
    return {png.begin(), png.end()};
}

// Serves each article's picture at /<id>.png, `width(id)` pixels wide.
sys::net::testing::LoopbackServer pictureServer(std::function<double(std::int64_t)> width) {
    return sys::net::testing::LoopbackServer{{
        {"GET", "/(\\d+).png",
         [width](const httplib::Request& request, auto& response) {
             // The digits captured by the route's pattern are the article's id.
             const auto id = std::stoll(request.matches[1]);
             response.set_content(articlePicture(id, width(id)), "image/png");
         }},
    }};
}

// A first page of `count` articles whose pictures come from `server`, with every shown card's
// picture loaded.
void showPictures(ListScreen& list, const sys::net::testing::LoopbackServer& server, int count) {
    const char* titles[] = {"Completing the square", "Reading a graph", "Fractions made simple"};
    std::vector<Article> page;
    for (std::int64_t id = 1; id <= count; ++id) {
        page.emplace_back(id, titles[(id - 1) % 3],
                          "How to see the idea at a glance and use it on the next problem.",
                          server.url("/" + std::to_string(id) + ".png"), "<p></p>", id == 1);
    }
    // A total of 12 is more than the articles sent, so the list counts as unfinished and the
    // notification prompt does not appear.
    list.requests[0].completion(std::move(page), 12, std::nullopt);
    list.settle();
    // An idle loop does not mean that the pictures have come over the connection, so this waits
    // for the images themselves. The settle before it matters: all_of holds for an empty list and
    // would end the wait before any card exists.
    list.loop.runUntil([&] {
        return std::ranges::all_of(list.grid().visibleCells(), [](const auto& cell) {
            return std::static_pointer_cast<ArticleCell>(cell)
                       ->previewImageView->imageView->image() != nullptr;
        });
    });
    list.settle();
}

TEST(ArticlesListScreen, EveryCardShowsItsOwnArticlesPicture) {
    // Each picture has its own width, 301, 302 and 303 pixels, so a card showing another article's
    // picture is caught by the width alone.
    const auto server = pictureServer([](std::int64_t id) { return 300.0 + id; });
    // Tall enough for three cards of 322 points at once; a card off screen would have no cell to
    // look at.
    ListScreen list(1, false, {390, 2400});
    showPictures(list, server, 3);
    for (long item = 0; item < 3; ++item) {
        const auto card =
            std::dynamic_pointer_cast<ArticleCell>(list.grid().cellForItem({0, item}));
        ASSERT_TRUE(card) << "card " << item;
        const auto picture = card->previewImageView->imageView->image();
        ASSERT_TRUE(picture) << "card " << item;
        EXPECT_EQ(picture->pixelWidth(), 301 + item) << "the picture of article " << item + 1;
    }
}

// The picture of the docs: a French device's list with its notice, and cards whose pictures come
// from a loopback server.
TEST(ArticlesListScreen, Picture) {
    const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR");
    if (!folder || !*folder) {
        GTEST_SKIP() << "VELMORA_SCREENSHOT_DIR names no folder";
    }
    // A little over twice the 358-point width of a card.
    const auto server = pictureServer([](std::int64_t) { return 720.0; });
    ListScreen list;
    // Set before the cards arrive, so that the notice is there when the header is first sized with
    // cards.
    list.french = true;
    showPictures(list, server, 3);
    const auto faults = sys::ui::testing::takePicture(*list.window, "articles-list.png");
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

} // namespace
} // namespace velmora::articles
