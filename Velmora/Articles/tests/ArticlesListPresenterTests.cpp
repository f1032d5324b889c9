/*
 * Checks the paging, refresh and failure rules of ArticlesListPresenter with no network and no
 * real view. The presenter's page loader only records each request with its completion, and the
 * test answers or fails them by index, in whatever order it likes. An answer takes effect once the
 * main loop has run, so each one is followed by runUntilIdle before anything is checked. The
 * screen logs the calls it gets, which shows both their order and their number.
 */
#include "Velmora/Articles/ArticlesListPresenter.hpp"

#include <gtest/gtest.h>

namespace velmora::articles {
namespace {

Article article(std::int64_t id) {
    return Article(id, "Title", "Text", *sys::URL::fromString("https://pictures.example/a.png"),
                   "<p></p>", false);
}

// The page requests the presenter sent, answered when the test says so.
struct Pages {
    // The completion is kept after it has been used, and it can be called late or after the
    // presenter is gone; the tests rely on both.
    struct Request {
        std::int64_t offset;
        ArticlesDataProvider::PageCompletion completion;
    };
    std::vector<Request> requests;
    // With ten articles a page, 25 makes pages of 10, 10 and 5.
    std::int64_t serverTotal = 25;

    // The loader holds a pointer to this object, so Pages must stay in place and outlive the
    // requests made through it.
    ArticlesListPresenter::PageLoader loader() {
        return [this](std::int64_t offset, ArticlesDataProvider::PageCompletion completion) {
            requests.push_back({offset, std::move(completion)});
        };
    }
    /// Answers request `index` with the server's articles from its offset (ids 1...).
    void answer(std::size_t index, std::int64_t firstId = 1) {
        std::vector<Article> page;
        const auto offset = requests[index].offset;
        // Offset 20 of 25 gives ids 21 to 25, and a total of 0 gives an empty page. A `firstId` of
        // 100 at offset 0 gives 100 to 109, which tells a refreshed list from the old one.
        for (auto id = offset; id < std::min(offset + 10, serverTotal); ++id) {
            page.push_back(article(firstId + id));
        }
        requests[index].completion(std::move(page), serverTotal, std::nullopt);
    }
    void fail(std::size_t index) {
        // A failure carries a total of 0, which the presenter must not take over as the server's
        // total.
        requests[index].completion({}, 0, ArticlesDataProvider::Errors::loadDataFail);
    }
};

struct Screen : ArticlesListPresenterView {
    std::vector<std::string> calls;
    void showLoadingError() override { calls.push_back("loadingError"); }
    void reloadArticles() override { calls.push_back("reload"); }
    void showRefreshError() override { calls.push_back("refreshError"); }
};

struct Harness {
    sys::TestMainLoop loop;
    Pages pages;
    std::shared_ptr<Screen> screen = std::make_shared<Screen>();
    // Initialized from `pages` and `loop`, so both have to be declared above it.
    std::shared_ptr<ArticlesListPresenter> presenter =
        std::make_shared<ArticlesListPresenter>(pages.loader(), loop);

    Harness() { presenter->view = screen; }

    std::vector<std::int64_t> ids() const {
        std::vector<std::int64_t> ids;
        for (const auto& item : presenter->articles()) {
            ids.push_back(item.id);
        }
        return ids;
    }
    std::vector<std::int64_t> offsets() const {
        std::vector<std::int64_t> offsets;
        for (const auto& request : pages.requests) {
            offsets.push_back(request.offset);
        }
        return offsets;
    }
};

TEST(ArticlesListPresenter, PagesThroughTwentyFiveArticlesOneRequestAtATime) {
    Harness harness;
    harness.presenter->loadNextPage();
    harness.presenter->loadNextPage();
    EXPECT_EQ(harness.offsets(), (std::vector<std::int64_t>{0})) << "one request while loading";
    // The loadNextPage at the end of each pass asks for the page that the next pass answers. After
    // the third answer all 25 are there, so that last call sends nothing.
    for (std::size_t page = 0; page < 3; ++page) {
        harness.pages.answer(page);
        harness.loop.runUntilIdle();
        EXPECT_FALSE(harness.presenter->isLoadingNextPage());
        harness.presenter->loadNextPage();
    }
    EXPECT_EQ(harness.offsets(), (std::vector<std::int64_t>{0, 10, 20}));
    EXPECT_EQ(harness.presenter->articles().size(), 25u);
    EXPECT_EQ(harness.ids().front(), 1);
    EXPECT_EQ(harness.ids().back(), 25);
    EXPECT_TRUE(harness.presenter->isComplete());
    // One reload for each answered page; the calls that sent no request reported nothing to the
    // screen.
    EXPECT_EQ(harness.screen->calls, (std::vector<std::string>(3, "reload")));
}

TEST(ArticlesListPresenter, AnEmptyServerEndsThePaging) {
    Harness harness;
    harness.pages.serverTotal = 0;
    harness.presenter->loadNextPage();
    harness.pages.answer(0);
    harness.loop.runUntilIdle();
    harness.presenter->loadNextPage();
    // With a total of 0 the empty list already counts as complete, so the second call asks for
    // nothing.
    EXPECT_EQ(harness.pages.requests.size(), 1u);
    EXPECT_TRUE(harness.presenter->articles().empty());
}

TEST(ArticlesListPresenter, AFailedPageIsAskedAgainAtTheSameOffset) {
    Harness harness;
    harness.presenter->loadNextPage();
    harness.pages.answer(0);
    harness.loop.runUntilIdle();
    harness.presenter->loadNextPage();
    harness.pages.fail(1);
    harness.loop.runUntilIdle();
    EXPECT_EQ(harness.presenter->articles().size(), 10u);
    // Still the total from the first page, not the 0 that came with the failure.
    EXPECT_EQ(harness.presenter->total(), 25);
    EXPECT_EQ(harness.screen->calls.back(), "loadingError");
    harness.presenter->loadNextPage();
    // The offset follows the ten articles held, so the failed page is requested again and not
    // skipped.
    EXPECT_EQ(harness.offsets(), (std::vector<std::int64_t>{0, 10, 10}));
}

TEST(ArticlesListPresenter, ARefreshReplacesTheListAndKeepsItWhenItFails) {
    Harness harness;
    for (std::size_t page = 0; page < 3; ++page) {
        harness.presenter->loadNextPage();
        harness.pages.answer(page);
        harness.loop.runUntilIdle();
    }
    harness.presenter->refresh();
    // Requests 0 to 2 filled the list, so index 3 is the refresh. Its ten articles replace the 25
    // and are not added to them.
    harness.pages.answer(3, 100);
    harness.loop.runUntilIdle();
    EXPECT_EQ(harness.presenter->articles().size(), 10u);
    EXPECT_EQ(harness.ids().front(), 100);

    harness.presenter->refresh();
    harness.pages.fail(4);
    harness.loop.runUntilIdle();
    EXPECT_EQ(harness.screen->calls.back(), "refreshError");
    EXPECT_EQ(harness.ids().front(), 100);
    EXPECT_FALSE(harness.presenter->isLoadingNextPage());
}

TEST(ArticlesListPresenter, ALatePageAfterARefreshIsDropped) {
    Harness harness;
    harness.presenter->loadNextPage();
    harness.pages.answer(0);
    harness.loop.runUntilIdle();
    harness.presenter->loadNextPage(); // offset 10, still under way
    harness.presenter->refresh();
    harness.pages.answer(2, 100); // the refresh arrives first
    harness.loop.runUntilIdle();
    harness.pages.answer(1); // then the page asked before it
    harness.loop.runUntilIdle();
    EXPECT_EQ(harness.ids(),
              (std::vector<std::int64_t>{100, 101, 102, 103, 104, 105, 106, 107, 108, 109}));
    EXPECT_FALSE(harness.presenter->isLoadingNextPage());

    // the same when the late page comes while the refresh is still under way
    harness.presenter->loadNextPage();
    harness.presenter->refresh();
    // Request 3 is the page asked for before refresh number 4. Its articles are dropped and it
    // must not clear the loading flag, or another page could be requested while the refresh is
    // still out.
    harness.pages.answer(3);
    harness.loop.runUntilIdle();
    EXPECT_TRUE(harness.presenter->isLoadingNextPage()) << "only the refresh ends the loading";
    EXPECT_EQ(harness.presenter->articles().size(), 10u);
    harness.pages.answer(4, 200);
    harness.loop.runUntilIdle();
    EXPECT_EQ(harness.ids().front(), 200);
    EXPECT_EQ(harness.presenter->articles().size(), 10u);
}

TEST(ArticlesListPresenter, RepliesAfterThePresenterIsGoneDoNothing) {
    Harness harness;
    harness.presenter->loadNextPage();
    // The completion lives on in `pages`, so answering it now reaches a presenter that no longer
    // exists. The screen is held by the harness and can still be checked.
    harness.presenter.reset();
    harness.pages.answer(0);
    EXPECT_NO_FATAL_FAILURE(harness.loop.runUntilIdle());
    EXPECT_TRUE(harness.screen->calls.empty());
}

} // namespace
} // namespace velmora::articles
