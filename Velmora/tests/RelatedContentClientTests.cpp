/*
 * Tests the two clients that search for related content, Wikipedia articles and YouTube videos,
 * against a loopback service whose reply each test scripts. A test sets the answer, runs a search
 * through await, which blocks until the completion arrives, and then checks the outcome and often
 * the request the server recorded. The outcome keeps three cases apart: a list that may be empty,
 * a transport error, and neither of the two for a reply that could not be used. The exact request
 * targets are checked, so the order and encoding of the query items are part of the contract.
 */
#include "Velmora/Pager/SolutionPagerRelatedContent/Wikipedia/WikipediaManager.hpp"
#include "Velmora/Pager/SolutionPagerRelatedContent/YouTube/YouTubeManager.hpp"
#include "system/nettesting/LoopbackServer.hpp"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <mutex>

namespace velmora {
namespace {

using sys::net::testing::LoopbackServer;

// A loopback service whose reply the test sets.
class ScriptedService {
public:
    // The route captures this, so the object has to stay where it was built; its mutex already
    // rules out copying and moving.
    explicit ScriptedService(std::string path)
        : server_{{{"GET", std::move(path), [this](const auto&, auto& response) {
                        // The server handles requests away from the test's thread, so status and
                        // body are read under one lock and belong to the same answer.
                        std::lock_guard lock(mutex_);
                        response.status = status_;
                        response.set_content(body_, "application/json");
                    }}}} {}

    void answer(int status, std::string body) {
        std::lock_guard lock(mutex_);
        status_ = status;
        body_ = std::move(body);
    }
    LoopbackServer& server() { return server_; }

private:
    std::mutex mutex_;
    int status_ = 200;
    std::string body_ = "{}";
    // Declared last so that it is built after, and destroyed before, the mutex and reply that its
    // route reads.
    LoopbackServer server_;
};

// An empty list in items means that the search worked and found nothing, while no value means that
// it failed. A failure may come without an error.
template <class Item>
struct Outcome {
    std::optional<std::vector<Item>> items;
    std::optional<sys::net::UrlError> error;
};

// Runs one search whose completion comes on the session's queue and waits for it.
template <class Item, class Search>
Outcome<Item> await(Search&& search) {
    // The completion runs on another thread and hands its result over through the promise. It has
    // to be called exactly once: a second call would make set_value throw, and a missing one ends
    // in the time-out below.
    std::promise<Outcome<Item>> done;
    search([&](std::optional<std::vector<Item>> items, std::optional<sys::net::UrlError> error) {
        done.set_value({std::move(items), std::move(error)});
    });
    auto future = done.get_future();
    // Bounds the wait, so a completion that is never called becomes a test failure and not a hang.
    if (future.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the search did not end";
        return {};
    }
    return future.get();
}

// Builds a reply with hits numbered from 1: hits(2) holds T1 with page id 1 and T2 with page id 2.
// The extra text is pasted in after them as it is, so it must bring its own leading comma.
std::string hits(int count, const std::string& extra = "") {
    std::string list;
    for (int i = 1; i <= count; ++i) {
        list += (i == 1 ? "" : ",") + std::string(R"({"title": "T)") + std::to_string(i) +
                R"(", "snippet": "s", "pageid": )" + std::to_string(i) + "}";
    }
    return R"({"batchcomplete": true, "query": {"pages": [], "search": [)" + list + extra + "]}}";
}

class WikipediaManagerTest : public ::testing::Test {
protected:
    Outcome<WikipediaItem> search(const std::string& text) {
        return await<WikipediaItem>(
            [&](auto completion) { manager.search(text, std::move(completion)); });
    }

    ScriptedService service{"/w/api.php"};
    std::optional<std::string> language = "de";
    std::string siteLanguage;
    // The settings are functions that read the fixture's fields when called, so a test can change
    // the language or the maximum after the manager exists. The first one also records the
    // language code asked for.
    WikipediaManager manager{WikipediaManager::Settings{
        [this](const std::string& code) {
            siteLanguage = code;
            return std::optional(service.server().url(""));
        },
        [this] { return language; },
        [this] { return maximumCount; },
    }};
    // Initialised after the manager, which works as long as the manager does not ask for the
    // maximum while it is being constructed.
    std::int64_t maximumCount = 5;
};

TEST_F(WikipediaManagerTest, SearchTextIsSentTwiceAsEncodedValuesOnTheDeviceLanguageEdition) {
    service.answer(200, hits(2));
    // The text holds the characters that would break a query: unencoded, "&srsearch=" would start
    // a second parameter and "+" could be read as a blank. Expected are %26, %3D and %2B, in both
    // gpssearch and srsearch.
    const auto outcome = search("two words&srsearch=x+y");
    EXPECT_EQ(siteLanguage, "de");
    ASSERT_TRUE(outcome.items);
    EXPECT_EQ(outcome.items->size(), 2u);
    const auto request = service.server().requests().front();
    EXPECT_EQ(request.target,
              "/w/api.php?action=query&format=json&prop=extracts%7Cdescription"
              "&generator=prefixsearch&redirects=1&converttitles=1&formatversion=2&exintro=1"
              "&explaintext=1&gpssearch=two%20words%26srsearch%3Dx%2By&list=search"
              "&srsearch=two%20words%26srsearch%3Dx%2By&srinfo=suggestion");

    // Without a device language the search falls back to the English edition.
    language.reset();
    search("x");
    EXPECT_EQ(siteLanguage, "en");
}

TEST_F(WikipediaManagerTest, RepliesTable) {
    struct Case {
        int status;
        std::string body;
        std::optional<std::size_t> count;
    };
    // Seven hits are cut to the maximum of five. One hit without a page id empties the whole list,
    // not just its own place. An error object or a page that is not JSON, sent with status 200,
    // gives an empty list, but status 503 gives no list at all.
    const std::vector<Case> cases{
        {200, hits(7), 5},
        {200, hits(2, R"(, {"title": "no page id"})"), 0},
        {200, R"({"error": {"code": "badvalue"}})", 0},
        {200, "<html></html>", 0},
        {503, hits(2), std::nullopt},
    };
    for (const auto& [status, body, count] : cases) {
        service.answer(status, body);
        const auto outcome = search("x");
        EXPECT_FALSE(outcome.error);
        ASSERT_EQ(outcome.items.has_value(), count.has_value()) << body;
        if (count) {
            EXPECT_EQ(outcome.items->size(), *count) << body;
        }
    }
}

TEST_F(WikipediaManagerTest, ANegativeMaximumGivesNoHits) {
    service.answer(200, hits(3));
    // A negative maximum counts as zero, and the search still succeeds with an empty list.
    for (const std::int64_t maximum : {-1, 0}) {
        maximumCount = maximum;
        const auto outcome = search("x");
        ASSERT_TRUE(outcome.items) << maximum;
        EXPECT_TRUE(outcome.items->empty()) << maximum;
    }
}

TEST_F(WikipediaManagerTest, HitsKeepOrderAndTheirSnippetsBecomePlainText) {
    service.answer(200, R"({"query": {"search": [
        {"title": "Quadratic equation", "pageid": 1,
         "snippet": "a <span class=\"searchmatch\">quadratic</span> &quot;equation&quot; &amp; more"},
        {"title": "Parabola", "pageid": 2}]}})");
    const auto outcome = search("quadratic");
    ASSERT_TRUE(outcome.items);
    ASSERT_EQ(outcome.items->size(), 2u);
    // Tags are removed and entities decoded, so the highlighted word stays as bare text.
    EXPECT_EQ((*outcome.items)[0].description, "a quadratic \"equation\" & more");
    EXPECT_EQ((*outcome.items)[1].title, "Parabola");
    // A hit without a snippet is kept and has no description.
    EXPECT_FALSE((*outcome.items)[1].description);
}

TEST_F(WikipediaManagerTest, UnreachableServiceGivesTheTransportError) {
    // Port 1 on the loopback address refuses the connection, which gives an error where a failed
    // status gives none.
    WikipediaManager unreachable{WikipediaManager::Settings{
        [](const std::string&) { return sys::URL::fromString("http://127.0.0.1:1"); },
        [] { return std::optional<std::string>("en"); },
        [] { return std::int64_t{5}; },
    }};
    const auto outcome = await<WikipediaItem>(
        [&](auto completion) { unreachable.search("x", std::move(completion)); });
    EXPECT_FALSE(outcome.items);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code(), sys::net::UrlError::Code::cannotConnectToHost);
}

TEST(WikipediaItemTests, ArticleAddressHoldsTheTitleAsOneEncodedPathComponent) {
    const auto site = *WikipediaManager::siteOf("de");
    // In the second title "/", "?" and "#" would split the path or start a query or fragment, so
    // they become %2F, %3F and %23 and the title stays one component.
    EXPECT_EQ(WikipediaItem("Quadratic equation", std::nullopt, 1).url(site)->absoluteString(),
              "https://de.wikipedia.org/wiki/Quadratic%20equation");
    EXPECT_EQ(WikipediaItem("AC/DC?#x", std::nullopt, 2).url(site)->absoluteString(),
              "https://de.wikipedia.org/wiki/AC%2FDC%3F%23x");
    // The language becomes part of the host name, so text that would change the host gives no
    // site. The same refusal holds below while a site is configured.
    EXPECT_FALSE(WikipediaManager::siteOf("evil.example/"));

    // A configured encyclopedia serves every language, so no search leaves for the real one.
    WikipediaManager::setConfiguredSite(*sys::URL::fromString("http://127.0.0.1:4443"));
    EXPECT_EQ(WikipediaManager::siteOf("de")->absoluteString(), "http://127.0.0.1:4443");
    EXPECT_EQ(WikipediaItem("Roots", std::nullopt, 3).url()->absoluteString(),
              "http://127.0.0.1:4443/wiki/Roots");
    EXPECT_FALSE(WikipediaManager::siteOf("evil.example/"));
    // The configured site is shared by the whole process. Clearing it keeps later tests off the
    // loopback address, and the check after it proves that the language editions are back.
    WikipediaManager::setConfiguredSite(std::nullopt);
    EXPECT_EQ(WikipediaManager::siteOf("de")->absoluteString(), "https://de.wikipedia.org");
}

// The id goes into both videoId and the title, which makes each video recognisable: id "a" gives
// the title Video & more 'a' once its entities are decoded. The thumbnails are pasted in as raw
// JSON, so a test can leave out a size.
std::string video(const std::string& id, const std::string& thumbnails) {
    return R"({"kind": "youtube#searchResult", "id": {"kind": "youtube#video", "videoId": ")" + id +
           R"("}, "snippet": {"title": "Video &amp; more &#39;)" + id +
           R"(&#39;", "description": "d", "channelTitle": "Channel", "channelId": "UC1",
           "thumbnails": )" +
           thumbnails + "}}";
}

class YouTubeManagerTest : public ::testing::Test {
protected:
    Outcome<YouTubeVideoItem> search(YouTubeManager& client, const std::string& query) {
        return await<YouTubeVideoItem>(
            [&](auto completion) { client.search(query, std::move(completion)); });
    }

    ScriptedService service{"/youtube/v3/search"};
    // Takes its address from the service, which therefore has to be declared first.
    YouTubeManager manager{YouTubeManager::Settings{service.server().url("/youtube/v3/search"),
                                                    "AIzaVideoKey", "com.velmora.app"}};
};

TEST_F(YouTubeManagerTest, QueryItemsInOrderWithTheQueryEncoded) {
    service.answer(200, R"({"items": []})");
    // Each byte of the UTF-8 text is encoded on its own, so the first letter turns into %D0%BA.
    // The blank becomes %20 and the plus sign %2B.
    const auto outcome = search(manager, "квадратные уравнения a+b");
    ASSERT_TRUE(outcome.items);
    EXPECT_TRUE(outcome.items->empty());
    EXPECT_FALSE(outcome.error);
    const auto request = service.server().requests().front();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/youtube/v3/search?key=AIzaVideoKey"
                              "&q=%D0%BA%D0%B2%D0%B0%D0%B4%D1%80%D0%B0%D1%82%D0%BD%D1%8B%D0%B5%20"
                              "%D1%83%D1%80%D0%B0%D0%B2%D0%BD%D0%B5%D0%BD%D0%B8%D1%8F%20a%2Bb"
                              "&part=snippet&maxResults=3&type=video&videoEmbeddable=true");
    EXPECT_EQ(request.headers.value("X-Ios-Bundle-Identifier"), "com.velmora.app");

    // An empty query is still sent, with an empty q item in its usual place.
    search(manager, "");
    EXPECT_NE(service.server().requests().back().target.find("&q=&part=snippet"),
              std::string::npos);
}

TEST_F(YouTubeManagerTest, UndecodableItemsDropOutAndTitlesArePlainText) {
    // Items are decoded one by one, unlike the Wikipedia hits. Video b has no "high" thumbnail, 17
    // is not an object and d has no snippet, so those three drop out while a and c keep their
    // order.
    service.answer(200, "{\"items\": [" +
                            video("a", R"({"high": {"url": "https://i.ytimg.com/a.jpg"}})") + "," +
                            video("b", R"({"default": {"url": "https://i/b.jpg"}})") + "," +
                            video("c", R"({"high": {"url": "https://i.ytimg.com/c.jpg"}})") +
                            R"(, 17, {"id": {"videoId": "d"}}]})");
    const auto outcome = search(manager, "x");
    ASSERT_TRUE(outcome.items);
    ASSERT_EQ(outcome.items->size(), 2u);
    EXPECT_EQ((*outcome.items)[0].id, "a");
    EXPECT_EQ((*outcome.items)[0].title, "Video & more 'a'");
    EXPECT_EQ((*outcome.items)[0].channelId, "UC1");
    EXPECT_EQ((*outcome.items)[0].imageURL.absoluteString(), "https://i.ytimg.com/a.jpg");
    EXPECT_EQ((*outcome.items)[1].id, "c");
}

TEST_F(YouTubeManagerTest, FailedRepliesGiveNoItemsAndNoError) {
    // A reply with status 200 also fails when it is not JSON or when "items" is missing or not an
    // array. These give no list, whereas an empty array gives an empty one.
    const std::vector<std::pair<int, std::string>> cases{
        {403, R"({"error": {"code": 403, "message": "quota"}})"},
        {200, "<html><body>Error</body></html>"},
        {200, R"({"items": {}})"},
        {200, R"({"kind": "youtube#searchListResponse"})"},
    };
    for (const auto& [status, body] : cases) {
        service.answer(status, body);
        const auto outcome = search(manager, "x");
        EXPECT_FALSE(outcome.items) << body;
        EXPECT_FALSE(outcome.error) << body;
    }
}

TEST_F(YouTubeManagerTest, WithoutAKeyNothingIsSent) {
    // With no key the search ends before any request, yet the completion must still be called, or
    // await would report a failure.
    YouTubeManager unconfigured{YouTubeManager::Settings{service.server().url("/youtube/v3/search"),
                                                         std::nullopt, std::nullopt}};
    const auto outcome = search(unconfigured, "x");
    EXPECT_FALSE(outcome.items);
    EXPECT_TRUE(service.server().requests().empty());
}

} // namespace
} // namespace velmora
