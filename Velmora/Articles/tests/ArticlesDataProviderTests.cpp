/*
 * Drives ArticlesDataProvider over HTTP against a loopback server and checks what it hands on,
 * what it stores and what it asked for. A test first sets the reply for a route, then calls the
 * provider and runs the main loop until the completion has come, because replies arrive
 * asynchronously. The server's request log, the in-memory defaults and the notification center are
 * the places where side effects are read back. Retries are collected as jobs instead of being
 * timed, so a test decides when the next attempt happens. One test puts a presenter on top to
 * measure how long the main loop is held.
 */
#include "Velmora/Articles/ArticlesDataProvider.hpp"
#include "Velmora/Articles/ArticlesListPresenter.hpp"
#include "Velmora/tests/TimedMainQueue.hpp"
#include "system/nettesting/LoopbackServer.hpp"
#include "system/runtime/ThreadPool.hpp"
#include "system/testing/GrowthCheck.hpp"

#include <gtest/gtest.h>
#include <mutex>
#include <nlohmann/json.hpp>

namespace velmora::articles {
namespace {

using namespace std::chrono_literals;
using Errors = ArticlesDataProvider::Errors;

// An article that decodes as it stands; the failure tests erase or spoil one key of it. Even ids
// are new and odd ones are not, so article 25 comes out with `new` false.
nlohmann::json articleJSON(std::int64_t id) {
    return {{"id", id},
            {"title", "Article " + std::to_string(id)},
            {"text", "Teaser"},
            {"image", "https://pictures.example/" + std::to_string(id) + ".png"},
            {"content", "<p>Body</p>"},
            {"new", id % 2 == 0}};
}

// The articles service on loopback: each route answers with the status and body the test set.
class ArticlesServer {
public:
    // A route that was never set gets a default Reply from the map: status 200 with an empty body.
    struct Reply {
        int status = 200;
        std::string body;
    };

    // Replaces the route's reply for later requests. Takes the same lock as the handlers, so no
    // request sees a status from one reply and a body from another.
    void set(const std::string& route, Reply reply) {
        std::lock_guard lock(mutex_);
        replies_[route] = std::move(reply);
    }

    // The names given to answer() are the keys that set() takes; they are not the paths
    // themselves.
    sys::net::testing::LoopbackServer server{{
        {"GET", "/app/api/articles", answer("page")},
        {"GET", "/app/api/articles/new", answer("new")},
        {"POST", "/app/api/articles/unread", answer("unread")},
    }};

private:
    // The handler looks its reply up on each request, not when the route is registered. That is
    // why a test can change the answer between a failed attempt and its retry.
    sys::net::testing::LoopbackServer::Handler answer(std::string route) {
        return [this, route](const httplib::Request&, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            // A reference into the map, so the lock has to stay held until the body has been
            // passed on.
            const auto& reply = replies_[route];
            response.status = reply.status;
            response.set_content(reply.body, "application/json");
        };
    }

    std::mutex mutex_;
    std::map<std::string, Reply> replies_;
};

// One provider with everything it touches replaced by something the test can read. Member order
// matters, because the last member's initializer uses the ones above it.
struct Harness {
    sys::TestMainLoop loop;
    ArticlesServer service;
    sys::UserDefaults defaults = sys::UserDefaults::inMemory();
    sys::NotificationCenter center;
    // Runs parallel to `retries`: entry i is the delay that was requested for job i. No job runs
    // until a test calls it.
    std::vector<std::chrono::seconds> retryDelays;
    std::vector<std::function<void()>> retries;
    std::vector<std::string> viewed;
    // Read by make() at the time of the call, so a change affects only providers made afterwards,
    // not the one already in `provider`.
    sys::Executor* callbackQueue = &loop;
    // Has to stay below the other members: make() reads the server, the defaults and the queue,
    // which must already be constructed.
    std::shared_ptr<ArticlesDataProvider> provider = make("/app");

    // Builds a provider that shares this harness's defaults, so storedLastId() sees what the
    // provider writes. The closures capture `this`, so the harness must stay in place for as long
    // as they can be called.
    std::shared_ptr<ArticlesDataProvider> make(const std::string& basePath) {
        ArticlesDataProvider::Environment environment{
            .baseURL = service.server.url(basePath),
            .defaults = defaults,
            .lastArticleIdKey = "test.lastArticleId",
            .callbackQueue = callbackQueue,
            .scheduleRetry =
                [this](std::chrono::seconds delay, std::function<void()> job) {
                    retryDelays.push_back(delay);
                    retries.push_back(std::move(job));
                },
            .mainQueue = &loop,
            .notificationCenter = &center,
            .viewedIds = [this] { return viewed; },
        };
        return std::make_shared<ArticlesDataProvider>(std::move(environment), "321");
    }

    // What one page completion delivered; `error` is empty when the page loaded.
    struct Page {
        std::vector<Article> articles;
        std::int64_t total = 0;
        std::optional<Errors> error;
    };

    // Turns the asynchronous load into a plain call. The completion writes to a local through a
    // reference, so the method must not return before it has run; runUntil keeps it here until
    // then.
    Page page(std::int64_t offset) {
        std::optional<Page> page;
        provider->loadArticles(offset, [&](auto articles, auto total, auto error) {
            page = Page{std::move(articles), total, error};
        });
        loop.runUntil([&] { return page.has_value(); });
        return *page;
    }

    // Empty when the key is absent, which is how the tests see that an id was removed.
    std::optional<std::int64_t> storedLastId() const {
        const auto value = defaults.object("test.lastArticleId");
        return value ? value->as<std::int64_t>() : std::nullopt;
    }
};

// Keeps the ids in the order given and takes the total separately, so a test can send a total that
// differs from the number of items.
std::string pageBody(std::vector<std::int64_t> ids, std::int64_t total) {
    // Started as an explicit array so that no ids gives `"items":[]`; a default json value would
    // be written as null.
    auto items = nlohmann::json::array();
    for (const auto id : ids) {
        items.push_back(articleJSON(id));
    }
    return nlohmann::json{{"items", items}, {"total", total}}.dump();
}

TEST(ArticlesDataProvider, PagesAskWithTheirQueryAndOnlyTheFirstPageMovesTheLastArticleId) {
    Harness harness;
    harness.service.set("page", {200, pageBody({25, 24}, 25)});
    const auto first = harness.page(0);
    ASSERT_FALSE(first.error);
    EXPECT_EQ(first.total, 25);
    ASSERT_EQ(first.articles.size(), 2u);
    EXPECT_EQ(first.articles[0], Article(25, "Article 25", "Teaser",
                                         *sys::URL::fromString("https://pictures.example/25.png"),
                                         "<p>Body</p>", false));
    // The stored id is that of the first article on the page, 25 of {25, 24}.
    EXPECT_EQ(harness.storedLastId(), 25);
    EXPECT_EQ(harness.service.server.requests().back().target,
              "/app/api/articles?version=321&offset=0&limit=10");

    // Article 5 at offset 10 would turn the stored 25 into 5 if later pages counted too.
    harness.service.set("page", {200, pageBody({5}, 25)});
    EXPECT_FALSE(harness.page(10).error);
    EXPECT_EQ(harness.storedLastId(), 25) << "a later page leaves the last article id alone";
    EXPECT_EQ(harness.service.server.requests().back().target,
              "/app/api/articles?version=321&offset=10&limit=10");

    // At offset 0 an empty page is a valid answer, not a failure: it reports no error and clears
    // the stored id.
    harness.service.set("page", {200, pageBody({}, 0)});
    EXPECT_FALSE(harness.page(0).error);
    EXPECT_EQ(harness.storedLastId(), std::nullopt) << "an empty first page removes it";
    harness.provider->loadNewArticlesCount();
    harness.loop.runUntilIdle();
    // The three requests are the three pages above; the count call added none because there was no
    // id to send.
    EXPECT_EQ(harness.service.server.requests().size(), 3u) << "no count without a last id";
}

// A server that sends more than was asked for: only the page asked for is handed on.
TEST(ArticlesDataProvider, RepliesLongerThanAskedForAreCutToThePage) {
    Harness harness;
    std::vector<std::int64_t> ids;
    // Ids 40 down to 16, so 25 articles where 10 were asked for.
    for (std::int64_t id = 40; id > 15; --id) {
        ids.push_back(id);
    }
    // Articles after the page are not read: one that would not decode fails nothing.
    auto body = nlohmann::json::parse(pageBody(ids, 40));
    body["items"].push_back({{"id", "not a number"}});
    harness.service.set("page", {200, body.dump()});
    const auto page = harness.page(0);
    ASSERT_FALSE(page.error);
    ASSERT_EQ(page.articles.size(), static_cast<std::size_t>(ArticlesDataProvider::countOnPage));
    EXPECT_EQ(page.articles.front().id, 40);
    // Ten articles counted down from 40 end at 31.
    EXPECT_EQ(page.articles.back().id, 31);

    auto unread = nlohmann::json::array();
    for (std::int64_t id = 1; id <= 8; ++id) {
        unread.push_back(articleJSON(id));
    }
    // The ninth entry is no article, but with a limit of 3 reading stops long before it.
    unread.push_back(nullptr);
    harness.service.set("unread", {200, nlohmann::json{{"unread", unread}}.dump()});
    std::optional<std::vector<Article>> answer;
    // A separate flag is needed because `answer` is empty both before the completion and after a
    // failed one; waiting on `answer` alone would never end on a failure.
    bool answered = false;
    harness.provider->loadUnreadArticles(3, [&](auto list, auto) {
        answer = std::move(list);
        answered = true;
    });
    harness.loop.runUntil([&] { return answered; });
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->size(), 3u);
    EXPECT_EQ(answer->back().id, 3);
}

// Pages are read on the pool, as the app reads them: a reply of a hundred thousand articles
// holds the main loop about as long as one of a single article does.
TEST(ArticlesDataProvider, AHugeReplyHoldsTheMainLoopNoLongerThanASmallOne) {
    Harness harness;
    // Must come before the make() call inside the lambda, so that the measured providers complete
    // on the global queue and not on the main loop.
    harness.callbackQueue = &sys::globalQueue();
    // Returns the longest single job, in seconds, that the presenter's main queue ran while one
    // page of `count` articles was loaded. Each call makes its own provider, presenter and timer,
    // so the two measurements share no list.
    const auto longestMainJob = [&](std::int64_t count) {
        std::vector<std::int64_t> ids;
        for (std::int64_t id = count; id > 0; --id) {
            ids.push_back(id);
        }
        harness.service.set("page", {200, pageBody(ids, count)});
        testing::TimedMainQueue mainQueue(harness.loop);
        auto presenter = std::make_shared<ArticlesListPresenter>(harness.make("/app"), mainQueue);
        presenter->refresh();
        harness.loop.runUntil([&] { return !presenter->articles().empty(); });
        // One article for the small reply and ten for the huge one, so the lists shown stay close
        // in size while the replies differ a hundred thousandfold.
        EXPECT_EQ(presenter->articles().size(),
                  std::min<std::size_t>(count, ArticlesDataProvider::countOnPage));
        return mainQueue.longest();
    };
    const double one = longestMainJob(1);
    const double huge = longestMainJob(100'000);
    // The floor of one millisecond keeps a very quick first run from making the limit too tight:
    // with 0.0002 s measured for one article, the huge reply may still take 0.016 s.
    EXPECT_LT(huge, 16 * std::max(one, 0.001))
        << "a hundred thousand articles: " << huge << " s, one: " << one << " s";
}

TEST(ArticlesDataProvider, PathsGetOneSlashAfterTheBaseURL) {
    Harness harness;
    // The base now ends in a slash, where the default "/app" does not; joining it naively would
    // give "/app//api/articles", which is not the path expected below.
    harness.provider = harness.make("/app/");
    harness.service.set("page", {200, pageBody({}, 0)});
    harness.service.set("unread", {200, R"({"unread":[]})"});
    EXPECT_FALSE(harness.page(3).error);
    bool answered = false;
    harness.provider->loadUnreadArticles(2, [&](auto, auto) { answered = true; });
    harness.loop.runUntil([&] { return answered; });
    // page() waits for its reply before the unread request is sent, so the order of the log is
    // fixed.
    const auto requests = harness.service.server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/app/api/articles");
    EXPECT_EQ(requests[1].target, "/app/api/articles/unread?limit=2");
}

// One unreadable part makes the whole page fail: no articles are handed on and the stored id is
// untouched.
TEST(ArticlesDataProvider, APageFailsWholeOnABadReply) {
    auto lacking = articleJSON(1);
    lacking.erase("content");
    auto badImage = articleJSON(2);
    badImage["image"] = "not a url";
    auto wrongKind = articleJSON(3);
    wrongKind["new"] = "yes";
    // In the first case the sound article 4 comes before the broken one, so handing on what was
    // read so far would show up as a non-empty list. The last case fails because of its body; the
    // next test shows that the status alone does not decide.
    const std::vector<std::pair<ArticlesServer::Reply, std::string>> cases{
        {{200, nlohmann::json{{"items", {articleJSON(4), lacking}}, {"total", 2}}.dump()},
         "an article lacking content"},
        {{200, nlohmann::json{{"items", {badImage}}, {"total", 1}}.dump()}, "an image not a URL"},
        {{200, nlohmann::json{{"items", {wrongKind}}, {"total", 1}}.dump()}, "new not a Bool"},
        {{200, R"({"items":[]})"}, "no total"},
        {{200, "<html>"}, "not JSON"},
        {{500, "{}"}, "an error status with a body that does not decode"},
    };
    for (const auto& [reply, description] : cases) {
        Harness harness;
        // A first page normally moves or removes the stored id, so a known 7 is put there to show
        // that a failed one does neither.
        harness.defaults.set(sys::PropertyListValue(std::int64_t{7}), "test.lastArticleId");
        harness.service.set("page", reply);
        const auto page = harness.page(0);
        EXPECT_EQ(page.error, Errors::loadDataFail) << description;
        EXPECT_TRUE(page.articles.empty()) << description;
        EXPECT_EQ(harness.storedLastId(), 7) << description;
    }
}

TEST(ArticlesDataProvider, ABodyThatDecodesIsTheAnswerWhateverTheStatus) {
    for (const int status : {500, 404, 302}) {
        Harness harness;
        // The id 9 and the total 1 differ, so the check below also shows that the article's id is
        // stored and not the total.
        harness.service.set("page", {status, pageBody({9}, 1)});
        const auto page = harness.page(0);
        EXPECT_EQ(page.error, std::nullopt) << status;
        ASSERT_EQ(page.articles.size(), 1u) << status;
        EXPECT_EQ(harness.storedLastId(), 9) << status;
    }
}

// Zero and negative counts are answers like any other: they post nothing, but they do not start a
// retry either.
TEST(ArticlesDataProvider, TheCountPostsTheBadgeOnlyForNewArticles) {
    const std::vector<std::pair<std::string, int>> cases{
        {R"({"articlesNewCount":3})", 1},
        {R"({"articlesNewCount":0})", 0},
        {R"({"articlesNewCount":-2})", 0},
    };
    for (const auto& [body, posts] : cases) {
        Harness harness;
        // Without a stored id the provider would send no request at all; the 12 comes back in the
        // query checked at the end.
        harness.defaults.set(sys::PropertyListValue(std::int64_t{12}), "test.lastArticleId");
        harness.service.set("new", {200, body});
        int seen = 0;
        auto token = harness.center.addObserver(ArticlesDataProvider::showEducationBadge, nullptr,
                                                [&](const auto&) { ++seen; });
        harness.provider->loadNewArticlesCount();
        // For the cases that expect no post, `seen == posts` holds from the start. Waiting for the
        // request first, and draining the loop afterwards, gives an unwanted post time to show
        // itself.
        harness.loop.runUntil([&] { return harness.service.server.requests().size() == 1; });
        harness.loop.runUntil([&] { return seen == posts; });
        harness.loop.runUntilIdle();
        EXPECT_EQ(seen, posts) << body;
        EXPECT_TRUE(harness.retries.empty()) << body;
        EXPECT_EQ(harness.service.server.requests()[0].target, "/app/api/articles/new?id=12");
    }
}

TEST(ArticlesDataProvider, AFailedCountIsAskedAgainEveryFiveSecondsUntilAnAnswerComes) {
    Harness harness;
    harness.defaults.set(sys::PropertyListValue(std::int64_t{4}), "test.lastArticleId");
    // Status 200, but the key is not the one the provider reads, so this counts as a failure.
    harness.service.set("new", {200, R"({"count":3})"});
    harness.provider->loadNewArticlesCount();
    // The first call fails once, and each pass waits for the next failure and then runs the job it
    // left. Fifteen passes therefore give 16 requests and 16 scheduled retries, the last of which
    // is never run.
    for (std::size_t retry = 0; retry < 15; ++retry) {
        harness.loop.runUntil([&] { return harness.retries.size() == retry + 1; });
        harness.retries.back()();
    }
    harness.loop.runUntil([&] { return harness.service.server.requests().size() == 16; });
    harness.loop.runUntil([&] { return harness.retries.size() == 16; });
    EXPECT_EQ(harness.retryDelays, std::vector<std::chrono::seconds>(16, 5s))
        << "past the tenth failure, at the same delay";

    // a later answer that decodes ends the retries and shows the badge
    Harness recovering;
    recovering.defaults.set(sys::PropertyListValue(std::int64_t{4}), "test.lastArticleId");
    recovering.service.set("new", {200, "{}"});
    int seen = 0;
    auto token = recovering.center.addObserver(ArticlesDataProvider::showEducationBadge, nullptr,
                                               [&](const auto&) { ++seen; });
    recovering.provider->loadNewArticlesCount();
    recovering.loop.runUntil([&] { return recovering.retries.size() == 1; });
    // The reply has to change before the job runs, since the job is what sends the next request.
    recovering.service.set("new", {200, R"({"articlesNewCount":1})"});
    recovering.retries.back()();
    recovering.loop.runUntil([&] { return seen == 1; });
    // Still the one retry from the first failure; the good answer scheduled no other.
    EXPECT_EQ(recovering.retries.size(), 1u);
}

TEST(ArticlesDataProvider, TheUnreadRequestSendsTheViewedIdsThatAreIntegers) {
    Harness harness;
    harness.viewed = {"12", "7", "x"};
    harness.service.set("unread", {200, nlohmann::json{{"unread", {articleJSON(3)}}}.dump()});
    // The outer optional tells whether the completion has run, the inner ones what it delivered: a
    // list or an error.
    std::optional<std::pair<std::optional<std::vector<Article>>, std::optional<Errors>>> answer;
    harness.provider->loadUnreadArticles(
        4, [&](auto list, auto error) { answer.emplace(std::move(list), error); });
    harness.loop.runUntil([&] { return answer.has_value(); });
    ASSERT_TRUE(answer->first);
    EXPECT_EQ(answer->first->size(), 1u);
    const auto request = harness.service.server.requests().back();
    EXPECT_EQ(request.method, "POST");
    // "x" is left out, and the other ids keep their order and become numbers.
    EXPECT_EQ(request.body, R"({"ids":[12,7]})");
    EXPECT_FALSE(request.headers.value("Content-Type").has_value());

    // A leading plus and leading zeros are accepted, so "+5" gives 5 and "08" gives 8. Dropped are
    // the empty string, the fraction, the double sign, the trailing space and the twenty-digit
    // number, which does not fit in 64 bits.
    EXPECT_EQ(ArticlesDataProvider::unreadRequestBody(
                  {"+5", "-3", "", "1.5", "+-2", "99999999999999999999", "4 ", "08"}),
              R"({"ids":[5,-3,8]})");

    for (const auto& reply : std::vector<ArticlesServer::Reply>{
             {500, R"({"items":[]})"}, {200, R"({"items":[]})"}, {200, ""}}) {
        // Without the reset, runUntil would return at once on the answer of the previous round.
        answer.reset();
        harness.service.set("unread", reply);
        harness.provider->loadUnreadArticles(
            4, [&](auto list, auto error) { answer.emplace(std::move(list), error); });
        harness.loop.runUntil([&] { return answer.has_value(); });
        EXPECT_FALSE(answer->first) << reply.body;
        EXPECT_EQ(answer->second, Errors::loadDataFail) << reply.body;
    }
}

TEST(ArticlesDataProvider, TheUnreadBodyGrowsLinearlyWithTheViewedRecords) {
    // The first lambda builds the input and the second is the work run on it, so building the
    // strings is kept apart from making the body.
    const auto growth = sys::testing::measureGrowthOn(
        10'000,
        [](std::size_t count) {
            std::vector<std::string> ids;
            for (std::size_t index = 0; index < count; ++index) {
                // Indexes 0, 7, 14 and so on are not integers, so the run covers ids that are
                // dropped as well as ids that are kept.
                ids.push_back(index % 7 == 0 ? "x" : std::to_string(index));
            }
            return ids;
        },
        [](const std::vector<std::string>& ids) {
            EXPECT_FALSE(ArticlesDataProvider::unreadRequestBody(ids).empty());
        });
    EXPECT_LT(growth.ratio(), sys::testing::linearGrowthBound);
}

} // namespace
} // namespace velmora::articles
