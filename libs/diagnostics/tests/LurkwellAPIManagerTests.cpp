/*
 * Calls the live API manager against loopback HTTP servers and checks the requests it sends and
 * the success or typed error it makes of each reply. A server is given its routes when built and
 * keeps the requests it receives, so a test makes the call first and reads the recorded requests
 * afterwards. The user id and the clock are fixed, which makes the query and the JSON body
 * predictable. Failing calls go through a helper that turns the exception into a value, so that
 * kind, status and text can be compared.
 */
#include "libs/diagnostics/LurkwellAPIManager.hpp"
#include "system/nettesting/LoopbackServer.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace lurkwell {
namespace {

using sys::net::testing::LoopbackServer;
using Kind = RequestExecutor::Error::Kind;

// The parse result is dereferenced at once, so the literal has to stay a well-formed UUID. The
// query check expects the same upper-case spelling back.
const sys::UUID userID = *sys::UUID::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");

// Each reading gives the captured seconds, so a time taken by the manager can be compared exactly:
// 1.5e9 here must come back as a sent_at of 1.5e9.
torvchronel::TimeProvider fixedClock(double seconds) {
    return {[seconds] { return sys::Date::fromUnix(seconds); },
            [] { return torvchronel::Calendar{}; }};
}

// The manager gets the server's address, so the server has to stay in scope while calls are made.
// The two app ids differ on purpose: the path shows which one a call used, setup-app for the setup
// request and events-app for the upload.
LurkwellAPIManager managerFor(const LoopbackServer& server, const std::string& basePath = "") {
    return LurkwellAPIManager::live(Environment::custom(server.url(basePath)), userID, "events-app",
                                    "setup-app", "2.1", RequestExecutor::live(), fixedClock(1.5e9));
}

// Catches RequestExecutor::Error alone. Another exception type passes through, and a call that
// returns normally ends in the logic_error, so neither can be mistaken for the expected failure.
RequestExecutor::Error errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const RequestExecutor::Error& error) {
        return error;
    }
    throw std::logic_error("the call did not fail");
}

TEST(LurkwellAPIManager, SetupAsksWithUserAndVersionBelowTheBasePath) {
    // The base path "/api" goes in front of the manager's own path, so the route must be spelled
    // with both parts.
    LoopbackServer server({{"GET", "/api/v1/public/setup/setup-app",
                            [](const httplib::Request&, httplib::Response& response) {
                                response.set_content(
                                    R"({"send_next_batch_interval": 12, "rules": []})",
                                    "application/json");
                            }}});
    const DecodedSetupResponse reply = managerFor(server, "/api").setup();
    EXPECT_EQ(reply.setupResponse.sendNextBatchInterval, 12.0);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string target = requests[0].target;
    // Without a question mark, find gives npos and npos + 1 wraps to 0; the whole target is then
    // compared, matches neither spelling and is printed.
    const std::string query = target.substr(target.find('?') + 1);
    // The order of the two parameters is left open, so both orders are accepted.
    EXPECT_TRUE(query == "app_version=2.1&user_id=E621E1F8-C36C-495A-93FC-0C247A3E6E5F" ||
                query == "user_id=E621E1F8-C36C-495A-93FC-0C247A3E6E5F&app_version=2.1")
        << target;
    EXPECT_EQ(requests[0].headers.value("Content-Type"), "application/json");
    EXPECT_TRUE(requests[0].body.empty());
}

TEST(LurkwellAPIManager, IngestionBodyIsSortedPrettySnakeCasedJson) {
    // The handler leaves the reply untouched, and sendEvents has to take that as success, since an
    // exception would fail the test.
    LoopbackServer server({{"POST", "/v2/public/apps/events-app/events",
                            [](const httplib::Request&, httplib::Response&) {}}});
    // The info key is camel-cased like a field name, so converting keys at all depths instead of
    // the payload's own fields would show up below.
    DebugEventWithMetadata event(
        DebugEvent(DebugEvent::Severity::error, {"net/x"}, "d", "42", {{"errorCode", "kept"}}),
        userID, sys::Date::fromUnix(10.25), "file", "fn", 3);
    managerFor(server).sendEvents({event}, false);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/v2/public/apps/events-app/events?should_sample=false");
    const std::string& body = requests[0].body;
    // Compares positions in the raw text, because parsing would lose the key order. A missing
    // left-hand key gives npos, the largest position, and fails.
    EXPECT_LT(body.find("\"payloads\""), body.find("\"sent_at\""));
    EXPECT_LT(body.find("\"sent_at\""), body.find("\"user_id\""));
    EXPECT_NE(body.find("\n  "), std::string::npos) << "pretty-printed";
    // The raw string contains a real backslash: the slash in net/x is sent escaped, which a JSON
    // parser reads back as a plain slash.
    EXPECT_NE(body.find(R"("net\/x")"), std::string::npos) << body;
    const auto json = nlohmann::json::parse(body);
    EXPECT_EQ(json["user_id"], userID.uuidString());
    EXPECT_EQ(json["sent_at"], 1.5e9);
    const auto& payload = json["payloads"][0];
    EXPECT_EQ(payload["error_code"], "42");
    // This is the event's own time, while sent_at above is the clock's reading at upload.
    EXPECT_EQ(payload["created_at"], 10.25);
    EXPECT_EQ(payload["info"]["errorCode"], "kept") << "info keys are not converted";
    EXPECT_FALSE(payload.contains("errorCode"));
}

TEST(LurkwellAPIManager, EmptyUploadSendsNothing) {
    LoopbackServer server({});
    managerFor(server).sendEvents({}, true);
    EXPECT_TRUE(server.requests().empty());
}

TEST(LurkwellAPIManager, RepliesMapToSuccessOrTypedErrors) {
    // Longer than the 1024 characters that the error text keeps, so the 503 row shows the cut.
    const std::string longBody(3000, 'x');
    // The rows 299 and 300 pin the border between success and failure. An empty body still gives
    // the full prefix, with nothing after the colon.
    const struct {
        int status;
        std::string body;
        std::optional<std::string> description; // nothing: success
    } cases[] = {
        {200, "", std::nullopt},
        {299, "ignored", std::nullopt},
        {300, "", "The request failed [300]: "},
        {500, "boom", "The request failed [500]: boom"},
        {503, longBody, "The request failed [503]: " + longBody.substr(0, 1024)},
    };
    for (const auto& c : cases) {
        // A new server for each row; its handler refers to c, which outlives it within the loop
        // pass.
        LoopbackServer server({{"POST", "/v2/public/apps/events-app/events",
                                [&](const httplib::Request&, httplib::Response& response) {
                                    response.status = c.status;
                                    response.set_content(c.body, "text/plain");
                                }}});
        DebugEventWithMetadata event(DebugEvent(DebugEvent::Severity::info, {"a"}), userID,
                                     sys::Date::fromUnix(1), "f", "fn", 1);
        if (!c.description) {
            EXPECT_NO_THROW(managerFor(server).sendEvents({event}, true)) << c.status;
            continue;
        }
        const auto error = errorOf([&] { managerFor(server).sendEvents({event}, true); });
        EXPECT_EQ(error.kind(), Kind::unsuccessfulResponse);
        EXPECT_EQ(error.statusCode(), c.status);
        EXPECT_EQ(error.what(), *c.description);
        // The code is 1 for each failing row, so statusCode is what tells 300, 500 and 503 apart.
        EXPECT_EQ(error.errorCode(), 1);
    }
}

TEST(LurkwellAPIManager, UndecodableSetupAndUnreachableServiceFail) {
    {
        LoopbackServer server({{"GET", "/v1/public/setup/setup-app",
                                [](const httplib::Request&, httplib::Response& response) {
                                    // Valid JSON in a successful reply, but without the interval,
                                    // so the failure has to come from decoding.
                                    response.set_content("{\"rules\": []}", "application/json");
                                }}});
        const auto error = errorOf([&] { managerFor(server).setup(); });
        EXPECT_EQ(error.kind(), Kind::decodingFailed);
        // Searching backwards from position 0 tests for a prefix; the decoder's own wording after
        // it is left open.
        EXPECT_EQ(std::string(error.what()).rfind("Failed to decode the response: ", 0), 0u);
    }
    std::optional<sys::URL> closed;
    {
        LoopbackServer gone({});
        // The URL is kept beyond the block while its server is destroyed there, so the later setup
        // call finds no server at that address.
        closed = gone.url("");
    }
    const auto manager = LurkwellAPIManager::live(Environment::custom(*closed), userID, "e", "s",
                                                  "1", RequestExecutor::live(), fixedClock(0));
    const auto error = errorOf([&] { manager.setup(); });
    // With no HTTP reply there is no status to report, hence a different kind from
    // unsuccessfulResponse.
    EXPECT_EQ(error.kind(), Kind::generic);
    EXPECT_EQ(std::string(error.what()).rfind("A generic error was found: ", 0), 0u);
}

} // namespace
} // namespace lurkwell
