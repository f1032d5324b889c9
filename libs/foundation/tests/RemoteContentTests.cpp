/*
 * Fetches content over HTTP from a loopback server and checks what becomes of the reply: text, a
 * value made by a completion, or a RemoteContentError. The fixture's await drives each task on the
 * test's loop and passes its error on, so the tests read like synchronous code. The last tests
 * cover the default session's cache folder and the JSON form.
 */
#include "libs/foundation/RemoteContent.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"
#include "system/nettesting/LoopbackServer.hpp"
#include "system/runtime/MainLoop.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace tamblin {
namespace {

using sys::net::testing::LoopbackServer;

class RemoteContentTest : public ::testing::Test {
protected:
    static LoopbackServer::Route get(std::string path, int status, std::string body,
                                     std::string type = "text/plain") {
        // Captures status, body and type by copy, because the handler runs on a later request,
        // when the parameters of get no longer exist.
        return {"GET", std::move(path), [=](const httplib::Request&, httplib::Response& response) {
                    response.status = status;
                    response.set_content(body, type);
                }};
    }

    // Runs the task to its end on the test's loop; answers its value or rethrows its error.
    template <class T>
    T await(sys::Task<T> task) {
        auto handle = sys::spawn(loop, std::move(task));
        loop.runUntil([&] { return handle.isDone(); });
        return handle.get();
    }

    sys::TestMainLoop loop;
    // The length of 3 given for the binary body keeps its final zero byte, which a plain C string
    // would drop. Its first byte, 0xff, can't occur in UTF-8, so the same body also serves as
    // invalid text.
    LoopbackServer server{{
        get("/hello", 200, "héllo"),
        get("/missing", 404, "<html>Not Found</html>", "text/html"),
        get("/empty", 200, ""),
        get("/binary", 200, std::string("\xff\xfe\x00", 3), "application/octet-stream"),
    }};
    sys::net::UrlSession session;
};

TEST_F(RemoteContentTest, FetchesTextAndHandsTheBytesToTheCompletion) {
    EXPECT_EQ(await(RemoteContent<std::string>(server.url("/hello")).fetch(session)), "héllo");
    // An empty body is valid text, not missing content.
    EXPECT_EQ(await(RemoteContent<std::string>(server.url("/empty")).fetch(session)), "");
    const auto size = await(fetchData(session, server.url("/binary"),
                                      sys::net::CachePolicy::useProtocolCachePolicy,
                                      [](const sys::Data& data) { return data.size(); }));
    EXPECT_EQ(size, 3u);
    // One request for each of the three fetches above.
    ASSERT_EQ(server.requests().size(), 3u);
    EXPECT_EQ(server.requests().front().method, "GET");
}

TEST_F(RemoteContentTest, NotFoundIsAnErrorAndBytesThatAreNotTextFail) {
    // Caught by hand instead of with EXPECT_THROW, so that the code and the status can be checked
    // on the error itself.
    try {
        await(RemoteContent<std::string>(server.url("/missing")).fetch(session));
        FAIL() << "a 404 reply must not become content";
    } catch (const RemoteContentError& error) {
        EXPECT_EQ(error.code(), RemoteContentError::Code::unacceptableStatusCode);
        EXPECT_EQ(error.statusCode(), 404);
    }
    try {
        await(RemoteContent<std::string>(server.url("/binary")).fetch(session));
        FAIL() << "invalid UTF-8 must not become text";
    } catch (const RemoteContentError& error) {
        EXPECT_EQ(error, RemoteContentError::nilContentFromData());
    }
}

TEST_F(RemoteContentTest, SharedSessionKeepsItsCacheInItsOwnCachesFolder) {
    const auto& cache = RemoteContent<std::string>::configuration().urlCache;
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->directory().filename(), "RemoteContent_Cache");
    EXPECT_EQ(cache->directory().parent_path().filename(), "Caches");
    // Without a session argument, fetch uses the shared one.
    EXPECT_EQ(await(RemoteContent<std::string>(server.url("/hello")).fetch()), "héllo");
}

TEST(RemoteContent, CodesAsItsURLText) {
    const RemoteContent<std::string> content(*sys::URL::fromString("https://example.com/a?b=1"));
    const std::string text = sys::JSONEncoder().encodeToString(content);
    // The encoded form is a bare JSON string, not an object with a field, so decoding the number 7
    // throws.
    EXPECT_EQ(text, R"("https://example.com/a?b=1")");
    EXPECT_EQ(sys::JSONDecoder().decode<RemoteContent<std::string>>(text), content);
    EXPECT_THROW(sys::JSONDecoder().decode<RemoteContent<std::string>>("7"), sys::DecodingError);
}

} // namespace
} // namespace tamblin
