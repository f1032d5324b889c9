// The services' status: what the analytics and diagnostics services received, as the run's
// report tells it, asked over the listener's "/status".
#include "tools/analytics_service/AnalyticsService.hpp"
#include "tools/services/tests/ServicesFixture.hpp"

#include <gtest/gtest.h>

namespace tools::testing {
namespace {

class ServicesStatus : public ServicesFixture {
protected:
    static std::string portOf(const std::string& url) { return url.substr(url.rfind(':') + 1); }

    // Uploads `events` to the analytics service signed with `key`; answers the reply status.
    static int upload(const nlohmann::json& events, const std::string& key,
                      const std::string& requestId) {
        const std::string base = configuration().baseURL("analytics");
        httplib::Client analytics("127.0.0.1", std::stoi(portOf(base)));
        const auto compressed = gzip(nlohmann::json{{"events", events}}.dump());
        const std::string timestamp = "1700000000000";
        const std::string url = "http://127.0.0.1:" + portOf(base) + "/v4/events";
        const httplib::Headers headers{
            {"Content-Encoding", "gzip"},
            {"Wicket-Request-Id", requestId},
            {"Wicket-Timestamp", timestamp},
            {"Wicket-Signature", wicketSignature(url, *compressed, timestamp, requestId, key)}};
        const auto reply = analytics.Post("/v4/events", headers, *compressed, "application/json");
        return reply ? reply->status : -1;
    }

    static nlohmann::json status() {
        const auto reply = client()->Get(pathOf("status"));
        EXPECT_TRUE(reply && reply->status == 200);
        return reply ? nlohmann::json::parse(reply->body, nullptr, false) : nlohmann::json();
    }
};

TEST_F(ServicesStatus, CountsWhatTheAnalyticsAndDiagnosticsServicesReceived) {
    const auto nothing = status();
    EXPECT_EQ(nothing,
              (nlohmann::json{
                  {"analytics",
                   {{"events", 0}, {"sessions", 0}, {"batches", 0}, {"signatureFailures", 0}}},
                  {"diagnostics", {{"events", 0}, {"batches", 0}, {"setups", 0}}}}));

    const std::string key = configuration().key("analyticsWicketKey");
    const nlohmann::json start{
        {"id", "e1"}, {"type", "session"}, {"data", {{"subtype", "session_start"}}}};
    const nlohmann::json action{{"id", "e2"}, {"type", "action"}, {"data", {{"name", "tap"}}}};
    EXPECT_EQ(upload(nlohmann::json::array({start, action}), key, "r1"), 200);
    // the same event again is kept once; a wrong key and a replay are refused
    EXPECT_EQ(upload(nlohmann::json::array({start}), key, "r2"), 200);
    EXPECT_EQ(upload(nlohmann::json::array({action}), key + "x", "r3"), 400);
    EXPECT_EQ(upload(nlohmann::json::array({action}), key, "r1"), 400);

    const std::string diagnostics = configuration().baseURL("diagnostics");
    httplib::Client lurkwell("127.0.0.1", std::stoi(portOf(diagnostics)));
    const auto setup = lurkwell.Get("/v1/public/setup/velmora?user_id=u&app_version=1");
    ASSERT_TRUE(setup && setup->status == 200);
    const auto events = lurkwell.Post(
        "/v2/public/apps/velmora/events?should_sample=false",
        nlohmann::json{{"payloads", {{{"message", "a"}}, {{"message", "b"}}, {{"message", "c"}}}},
                       {"user_id", "u"},
                       {"sent_at", 1.5}}
            .dump(),
        "application/json");
    ASSERT_TRUE(events && events->status == 200);

    EXPECT_EQ(status(),
              (nlohmann::json{
                  {"analytics",
                   {{"events", 2}, {"sessions", 1}, {"batches", 2}, {"signatureFailures", 1}}},
                  {"diagnostics", {{"events", 3}, {"batches", 1}, {"setups", 1}}}}));
}

} // namespace
} // namespace tools::testing
