#include "libs/backend/Implementation/KestrinLive.hpp"
#include "libs/backend/tests/LiveFakes.hpp"
#include "system/nettesting/LoopbackServer.hpp"

#include <gtest/gtest.h>

namespace kestrin {
namespace {

using namespace testing;
using sys::net::testing::LoopbackServer;
using tamblin::JSONValue;

// The client only talks https; the loopback server speaks plain HTTP, so the test's transport
// sends the https URLs of 127.0.0.1 to it as http.
HTTPTransport loopbackTransport(sys::net::UrlSession& session) {
    const HTTPTransport live = urlSessionTransport(session);
    return [live](URLRequest request) {
        const std::string secure = "https://127.0.0.1:";
        // rfind with a start position of 0 can match only at the front, so this is a prefix test;
        // a URL for another host passes through unchanged.
        if (request.url.rfind(secure, 0) == 0) {
            request.url = "http://127.0.0.1:" + request.url.substr(secure.size());
        }
        return live(std::move(request));
    };
}

// Pumps the loop until the task has ended, since the replies come over real sockets and not from
// work already queued on the loop.
template <class T>
T runWithNetwork(sys::TestMainLoop& loop, sys::Task<T> task) {
    auto handle = sys::spawn(loop, std::move(task));
    loop.runUntil([&] { return handle.isDone(); });
    return handle.get();
}

TEST(KestrinEndToEnd, OneSetupAgainstALoopbackServerResolvesAndCachesTheSettingsDocuments) {
    // The handlers hold origin by reference because the port is known only once the server exists.
    // It must be filled before the first setup, and it outlives the server because it is declared
    // first.
    std::string origin;
    LoopbackServer server({
        {"GET", "/v2/users/setup",
         [&](const httplib::Request&, httplib::Response& response) {
             response.set_content(
                 text(setupReply(specialKeys({{"onboarding", 2}}),
                                 {{"settings_hash", "e2e-1"},
                                  {"default_settings_url", origin + "/settings/default.json"},
                                  {"overrides_url", origin + "/settings/overrides.json"}})),
                 "application/json");
         }},
        {"GET", "/settings/default.json",
         [](const httplib::Request&, httplib::Response& response) {
             response.set_content(R"({"greeting":"default","limit":10,"theme":"light"})",
                                  "application/json");
         }},
        {"GET", "/settings/overrides.json",
         [](const httplib::Request&, httplib::Response& response) {
             response.set_content(R"({"limit":20})", "application/json");
         }},
    });
    origin = "https://127.0.0.1:" + std::to_string(server.port());

    sys::TestMainLoop loop;
    sys::net::UrlSession session;
    const sys::UserDefaults defaults = sys::UserDefaults::inMemory();
    RecordingLurkwell lurkwell;
    const auto client = live<TestAppSettings>(
        liveArguments(defaults, lurkwell, loopbackTransport(session), origin));

    const Response response = runWithNetwork(loop, client.setup());
    // The defaults give greeting "default" and limit 10; the overrides name only limit, so 20
    // replaces 10 and the rest stays.
    EXPECT_EQ(response.settings.appSettings, TestAppSettings("default", 20));
    EXPECT_EQ(response.settings.specialSettings.experiments.at("onboarding"), 2);
    const auto& json = std::get<JSONValue::Object>(response.settings.asJSONValue.payload());
    EXPECT_EQ(json.at("theme"), JSONValue("light"));
    EXPECT_EQ(client.cachedSetupResponse(), response);

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].path, "/v2/users/setup");
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].headers.value("Torv-Id"), "torv-app");
    EXPECT_EQ(requests[0].headers.value("settings-response-version"), "v2");
    EXPECT_EQ(requests[0].headers.value("Userdefaults-Id"), "ud");
    // Nothing is cached before the first setup, so there is no hash to send.
    EXPECT_FALSE(requests[0].headers.contains("Last-Settings-Hash"));
    EXPECT_FALSE(requests[1].headers.contains("Torv-Id")); // documents are plain GETs

    // The next setup carries the hash and, with the hash unchanged, downloads nothing.
    const Response again = runWithNetwork(loop, client.setup());
    EXPECT_EQ(again, response);
    requests = server.requests();
    // Three requests from the first setup plus one make four, so index 3 is the second setup.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[3].headers.value("Last-Settings-Hash"), "e2e-1");
    waitForStoredState(loop, defaults);
}

} // namespace
} // namespace kestrin
