// The services' status: what the analytics and diagnostics services received and the time the
// services took for their requests (and their threads' processor time), as the run's report
// tells it, asked over the listener's "/status".
#include "tools/analytics_service/AnalyticsService.hpp"
#include "tools/services/tests/ServicesFixture.hpp"

#include <chrono>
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

    // The status without its times, which no two runs share.
    static nlohmann::json received() {
        auto counts = status();
        EXPECT_TRUE(counts.contains("serving")) << counts.dump();
        counts.erase("serving");
        return counts;
    }

    struct Served {
        long long requests = 0;
        double seconds = 0;
        double processorSeconds = 0;
    };

    // The requests, seconds and processor seconds the status counts for `service`; zero when
    // it counts none.
    static Served served(const std::string& service) {
        const auto serving = status().value("serving", nlohmann::json::object());
        const auto found = serving.find(service);
        if (found == serving.end()) {
            return {};
        }
        return {found->value("requests", 0LL), found->value("seconds", 0.0),
                found->value("processorSeconds", 0.0)};
    }
};

TEST_F(ServicesStatus, CountsWhatTheAnalyticsAndDiagnosticsServicesReceived) {
    const auto nothing = received();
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

    EXPECT_EQ(received(),
              (nlohmann::json{
                  {"analytics",
                   {{"events", 2}, {"sessions", 1}, {"batches", 2}, {"signatureFailures", 1}}},
                  {"diagnostics", {{"events", 3}, {"batches", 1}, {"setups", 1}}}}));
}

TEST_F(ServicesStatus, EveryReplyTellsTheTimeTheServicesTookAndTheStatusSumsItPerService) {
    const auto before = served("answers");
    const auto start = std::chrono::steady_clock::now();
    // a question without the app's id is served too: the answer service words its refusal
    const auto refused = client()->Get(pathOf("answers") + "?input=x%2B1%3D2");
    const auto answered = client()->Get(
        pathOf("answers") + "?appid=" + configuration().key("answerAppId") + "&input=x%2B1%3D2");
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(refused && answered);
    EXPECT_NE(refused->body, answered->body);
    for (const auto* reply : {&refused, &answered}) {
        const auto timing = (*reply)->get_header_value("Server-Timing");
        EXPECT_TRUE(timing.starts_with("serving;dur=")) << timing;
    }

    const auto after = served("answers");
    EXPECT_EQ(after.requests, before.requests + 2);
    EXPECT_GT(after.seconds, before.seconds);
    EXPECT_LE(after.seconds - before.seconds, wall);
    // the serving threads' own work, which waits for the answer worker without using processor
    EXPECT_GT(after.processorSeconds, before.processorSeconds);
    EXPECT_LE(after.processorSeconds - before.processorSeconds, after.seconds - before.seconds);
}

} // namespace
} // namespace tools::testing
