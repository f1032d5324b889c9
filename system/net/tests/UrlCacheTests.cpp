/*
 * Exercises the reply cache at three levels: through a session talking to a loopback server,
 * directly on a cache over a temporary folder, and on the freshness computation alone. The
 * server's handlers put a version number in their replies, and the tests raise it between
 * requests. An old number in a body then proves that the reply came from the cache, and the
 * server's request list shows whether it was asked at all.
 */
#include "system/net/UrlCache.hpp"
#include "system/net/UrlSession.hpp"
#include "system/nettesting/CompletedDataTask.hpp"
#include "system/nettesting/LoopbackServer.hpp"
#include "system/testing/HostileFiles.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

namespace fs = std::filesystem;
using sys::net::CachedResponse;
using sys::net::CachePolicy;
using sys::net::DataTaskResult;
using sys::net::HttpResponse;
using sys::net::UrlCache;
using sys::net::UrlRequest;
using sys::net::UrlSession;
using sys::net::UrlSessionConfiguration;
using sys::net::testing::CompletedDataTask;
using sys::net::testing::LoopbackServer;

HttpResponse send(UrlSession& session, UrlRequest request) {
    // std::get throws when the task ended with a `UrlError`, so a failed transfer ends the test
    // here rather than passing on an empty response.
    return std::get<HttpResponse>(CompletedDataTask::run(session, std::move(request)).result);
}

// GoogleTest builds a new fixture for each test, so every test starts with version 1, an empty
// request list and its own folder. Member order matters: `version` is declared before the server
// whose handlers read it, and `temporary` before the reference to its path.
class UrlCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        configuration.urlCache = std::make_shared<UrlCache>(folder, 1'000'000);
    }

    // A reply answered from the cache alone does not add to this count; a revalidation does, since
    // it reaches the server.
    std::size_t servedCount(const std::string& path) const {
        std::size_t count = 0;
        for (const auto& request : server.requests()) {
            count += request.path == path ? 1 : 0;
        }
        return count;
    }

    // Atomic because the handlers read it on the server's threads while the test thread changes
    // it.
    std::atomic<int> version{1};
    LoopbackServer server{{
        {"GET", "/fresh",
         [this](const httplib::Request&, httplib::Response& response) {
             response.set_header("Cache-Control", "max-age=600");
             response.set_content("fresh v" + std::to_string(version.load()), "text/plain");
         }},
        {"GET", "/tagged",
         [this](const httplib::Request& request, httplib::Response& response) {
             response.set_header("ETag", "\"v1\"");
             response.set_header("Cache-Control", "no-cache");
             // The 304 carries no body, so any text the client sees after a revalidation must come
             // from the stored entry.
             if (request.get_header_value("If-None-Match") == "\"v1\"") {
                 response.status = 304;
                 return;
             }
             response.set_content("tagged v" + std::to_string(version.load()), "text/plain");
         }},
        {"GET", "/private",
         [this](const httplib::Request&, httplib::Response& response) {
             // Both directives are sent so that max-age would allow keeping the reply if no-store
             // did not win.
             response.set_header("Cache-Control", "no-store, max-age=600");
             response.set_content("private v" + std::to_string(version.load()), "text/plain");
         }},
        {"GET", "/missing",
         [](const httplib::Request&, httplib::Response& response) {
             response.status = 404;
             // With a lifetime given, only the 404 status is left as a reason for not keeping this
             // reply.
             response.set_header("Cache-Control", "max-age=600");
             response.set_content("not here", "text/plain");
         }},
    }};
    sys::testing::TemporaryFolder temporary{"url-cache"};
    const fs::path& folder = temporary.path();
    UrlSessionConfiguration configuration;
};

TEST_F(UrlCacheTest, TheProtocolPolicyAnswersFreshRepliesAndRevalidatesStaleOnes) {
    UrlSession session(configuration);
    EXPECT_EQ(sys::stringFromData(send(session, UrlRequest(server.url("/fresh"))).body),
              "fresh v1");
    version = 2;
    EXPECT_EQ(sys::stringFromData(send(session, UrlRequest(server.url("/fresh"))).body),
              "fresh v1");
    EXPECT_EQ(servedCount("/fresh"), 1u);

    // The version is already 2, so the first fetch of this path stores "tagged v2".
    EXPECT_EQ(sys::stringFromData(send(session, UrlRequest(server.url("/tagged"))).body),
              "tagged v2");
    version = 3;
    const HttpResponse revalidated = send(session, UrlRequest(server.url("/tagged")));
    // The server answered 304, but the caller sees the stored 200 and its body. Version 3 never
    // appears because the tag still matches, and the count of two shows that the server was asked.
    EXPECT_EQ(revalidated.statusCode, 200);
    EXPECT_EQ(sys::stringFromData(revalidated.body), "tagged v2");
    EXPECT_EQ(servedCount("/tagged"), 2u);
    EXPECT_EQ(server.requests().back().headers.value("If-None-Match"), "\"v1\"");
}

TEST_F(UrlCacheTest, PoliciesAndHttpRulesDecideWhatIsKeptAndUsed) {
    UrlSession session(configuration);
    send(session, UrlRequest(server.url("/fresh")));
    version = 2;
    // The policy passes over an entry that is still fresh, and the new reply replaces it: the
    // ordinary request that follows gets v2 from the cache.
    EXPECT_EQ(
        sys::stringFromData(send(session, UrlRequest(server.url("/fresh"),
                                                     CachePolicy::reloadIgnoringLocalCacheData))
                                .body),
        "fresh v2");
    EXPECT_EQ(sys::stringFromData(send(session, UrlRequest(server.url("/fresh"))).body),
              "fresh v2");

    send(session, UrlRequest(server.url("/tagged")));
    // This policy uses the stored reply without asking, even though no-cache would demand a
    // revalidation under the default policy; the count stays at one.
    EXPECT_EQ(sys::stringFromData(send(session, UrlRequest(server.url("/tagged"),
                                                           CachePolicy::returnCacheDataElseLoad))
                                      .body),
              "tagged v2");
    EXPECT_EQ(servedCount("/tagged"), 1u);

    send(session, UrlRequest(server.url("/private")));
    send(session, UrlRequest(server.url("/missing")));
    EXPECT_FALSE(configuration.urlCache->cachedResponse(server.url("/private")));
    EXPECT_FALSE(configuration.urlCache->cachedResponse(server.url("/missing")));
}

TEST_F(UrlCacheTest, DamagedFilesAreMissesAndTheOldestEntriesMakeRoom) {
    // A twentieth of 3000 is 150 bytes, so the bodies of 100 and 140 bytes below are accepted and
    // the one of 200 is not.
    UrlCache cache(folder, 3000);
    const HttpResponse reply{server.url("/a"), 200, {}, sys::Data(100, 'x')};
    cache.store(server.url("/a"), reply, std::chrono::system_clock::now());
    // Must stop the test on a miss, since the next line dereferences the optional.
    ASSERT_TRUE(cache.cachedResponse(server.url("/a")));
    EXPECT_EQ(cache.cachedResponse(server.url("/a"))->response.body, reply.body);

    for (const auto& entry : fs::directory_iterator(folder)) {
        // Truncating leaves a readable file that does not name the requested URL, so the lookup
        // has to check the content and not just find the file.
        std::ofstream(entry.path(), std::ios::trunc) << "VelmoraUrlCache 1\nnot the url\n";
    }
    EXPECT_FALSE(cache.cachedResponse(server.url("/a")));

    for (const char* path : {"/1", "/2", "/3", "/4", "/5", "/6"}) {
        cache.store(server.url(path), HttpResponse{server.url(path), 200, {}, sys::Data(140, 'y')},
                    std::chrono::system_clock::now());
    }
    std::uintmax_t total = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        total += entry.file_size();
    }
    EXPECT_LE(total, 3000u);
    // Room is made at the expense of older entries, so the one stored last has to survive.
    EXPECT_TRUE(cache.cachedResponse(server.url("/6")));
    cache.store(server.url("/big"), HttpResponse{server.url("/big"), 200, {}, sys::Data(200, 'z')},
                std::chrono::system_clock::now());
    EXPECT_FALSE(cache.cachedResponse(server.url("/big"))); // over a twentieth of the capacity
}

// An entry's file replaced by a named pipe or by a huge sparse file is a miss at once, read
// neither by waiting nor whole, and the next reply takes its place.
TEST_F(UrlCacheTest, AnEntryThatIsNoFileOfTheCachesIsAMissAtOnce) {
    UrlCache cache(folder, 1'000'000);
    const auto url = server.url("/a");
    const HttpResponse reply{url, 200, {}, sys::Data(100, 'x')};
    const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> replacements = {
        {"named pipe", [](const fs::path& entry) { sys::testing::makePipe(entry); }},
        {"huge sparse file", [](const fs::path& entry) { sys::testing::makeSparseFile(entry); }},
    };
    for (const auto& [name, replace] : replacements) {
        SCOPED_TRACE(name);
        cache.store(url, reply, std::chrono::system_clock::now());
        // Each round removes its entry at the end, so the folder holds exactly one file here and
        // the first one listed is the entry.
        const fs::path entry = fs::directory_iterator(folder)->path();
        fs::remove(entry);
        replace(entry);
        // The peak is a high-water mark that never falls, so the difference below is what the
        // lookup added. Reading the sparse file whole would push it past 64 MiB.
        const std::size_t peakBefore = sys::testing::peakResidentBytes();
        // Opening a pipe for reading normally blocks until a writer appears, and none does; the
        // time limit turns such a wait into a failure.
        const bool returned = sys::testing::returnsWithin(
            5s, entry, [&] { EXPECT_FALSE(cache.cachedResponse(url)); });
        EXPECT_TRUE(returned) << "the cache waited on its entry";
        EXPECT_LT(sys::testing::peakResidentBytes() - peakBefore, std::size_t{64} << 20);
        // Storing has to work while the pipe or sparse file still occupies the entry's place.
        cache.store(url, reply, std::chrono::system_clock::now());
        ASSERT_TRUE(cache.cachedResponse(url));
        fs::remove(entry);
    }
}

struct LifetimeCase {
    std::vector<std::pair<std::string, std::string>> headers;
    std::chrono::seconds lifetime;
};

// Expires counts from Date: 09:49:37 less 08:49:37 is 3600 s. With only Last-Modified, a tenth of
// the reply's age is used: one hour gives 360 s. no-cache overrides max-age, and an unreadable
// date or a negative age gives zero.
TEST(CachedResponseTest, FreshnessLifetimeFollowsTheHeaders) {
    const std::vector<LifetimeCase> cases = {
        {{{"Cache-Control", "public, max-age=60"}}, 60s},
        {{{"Cache-Control", "max-age=60, no-cache"}}, 0s},
        {{{"Date", "Sun, 06 Nov 1994 08:49:37 GMT"}, {"Expires", "Sun, 06 Nov 1994 09:49:37 GMT"}},
         3600s},
        {{{"Date", "Sun, 06 Nov 1994 08:49:37 GMT"},
          {"Last-Modified", "Sun, 06 Nov 1994 07:49:37 GMT"}},
         360s},
        {{{"Expires", "not a date"}}, 0s},
        {{{"Cache-Control", "max-age=-5"}}, 0s},
        {{}, 0s},
    };
    for (const auto& c : cases) {
        CachedResponse cached{HttpResponse{*sys::URL::fromString("https://h/"), 200, {}, {}},
                              std::chrono::system_clock::now()};
        for (const auto& [name, value] : c.headers) {
            cached.response.headers.set(name, value);
        }
        EXPECT_EQ(cached.freshnessLifetime(), c.lifetime);
    }
}

} // namespace
