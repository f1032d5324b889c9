/*
 * Checks the live client's ordering, back-off, event tracking and caching, then the cached-only
 * and mock clients that share its interface, all without a network. LiveFixture supplies the loop,
 * in-memory user defaults, an event recorder and a transport that fails a chosen number of setups
 * before it answers. A test makes a client, runs its tasks on the loop and then reads what the
 * transport and the recorder saw. Until a setup has succeeded or a response is cached, other
 * requests of a live client wait.
 */
#include "libs/backend/Implementation/KestrinCachedOnly.hpp"
#include "libs/backend/Implementation/KestrinLive.hpp"
#include "libs/backend/tests/LiveFakes.hpp"

#include <gtest/gtest.h>

namespace kestrin {
namespace {

using namespace testing;
using tamblin::JSONValue;

// The smallest typed reply: it needs a boolean under "ok", which the scripted transport sends for
// paths other than setup.
struct Ack {
    bool ok = false;
    explicit Ack(const sys::Decoder& decoder)
        : ok(decoder.decode<bool>("ok")) {}
};

// The app settings sit inside this reply and no document URLs are named, so a single request
// completes a setup.
const std::string setupBody =
    text(setupReply(settingsObject({{"greeting", "hi"}, {"limit", 3}}), {{"settings_hash", "h1"}}));
// The code 5 differs from the HTTP status 500 sent with it, so the tracking test can tell which
// number lands in which field.
const std::string serverError = R"({"message":"Unavailable","error_code":5})";

// Declare the fixture before its clients: locals are destroyed in reverse order, so the clients
// end first, and the loop run in the destructor still finds each member alive.
struct LiveFixture {
    sys::TestMainLoop loop;
    sys::UserDefaults defaults = sys::UserDefaults::inMemory();
    RecordingLurkwell lurkwell;
    // Set to 2, it makes two setups fail and the third succeed. Each setup request lowers it, also
    // below zero, which still means success.
    int setupFailuresLeft = 0;
    // The handler captures this, so a fixture has to stay at the address where it was built.
    ScriptedTransport transport{[this](const URLRequest& request) {
        if (request.url.ends_with("/v2/users/setup")) {
            return setupFailuresLeft-- > 0 ? reply(500, serverError) : reply(200, setupBody);
        }
        return reply(200, R"({"ok":true})");
    }};

    // Lets the publishing tasks see the clients made here end.
    ~LiveFixture() { loop.runUntilIdle(); }

    Kestrin<TestAppSettings> client(std::optional<std::string> secret = std::nullopt) {
        KestrinLiveArguments arguments =
            liveArguments(defaults, lurkwell, transport.transport(), "https://api.example.com");
        arguments.vorbinSimulatorsSecret = std::move(secret);
        // Work sent to this queue runs only while the test pumps the loop, which keeps its timing
        // under the test's control.
        arguments.setupResponseQueue = loop;
        return live<TestAppSettings>(std::move(arguments));
    }
};

TEST(KestrinLive, ARequestBeforeTheFirstSuccessfulSetupWaitsForIt) {
    LiveFixture fixture;
    fixture.setupFailuresLeft = 1;
    const auto client = fixture.client();
    // Spawned and not run to completion, because the request cannot end before a setup has
    // succeeded.
    auto request =
        sys::spawn(fixture.loop, client.request<Ack>("/v2/users/legal", HTTPRequest::Method::post,
                                                     {}, {{"accepted", true}}));
    fixture.loop.runUntilIdle();
    // The loop has taken the request as far as it can go, so an empty list shows that it waits
    // ahead of the transport and not for a reply.
    EXPECT_TRUE(fixture.transport.requests().empty());

    EXPECT_TRUE(failureOf(fixture.loop, client.setup())); // a failed setup does not release it
    EXPECT_FALSE(request.isDone());

    const Response response = runOnLoop(fixture.loop, client.setup());
    EXPECT_EQ(response.settings.appSettings, TestAppSettings("hi", 3));
    fixture.loop.runUntilIdle();
    ASSERT_TRUE(request.isDone());
    EXPECT_TRUE(request.get().ok);
    const auto requests = fixture.transport.requests();
    // The failed setup, the good setup and the released request make three. The last one carries
    // "h1", so its headers were built after the setup had answered and not when request() was
    // called.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_TRUE(requests[2].url.ends_with("/v2/users/legal"));
    EXPECT_EQ(requests[2].value("Last-Settings-Hash"), "h1");
    EXPECT_EQ(client.cachedSetupResponse()->settingsHash, "h1");

    // With a cached response a request goes out at once.
    auto second =
        sys::spawn(fixture.loop, client.request<Ack>("/v2/users/legal", HTTPRequest::Method::get));
    fixture.loop.runUntilIdle();
    EXPECT_TRUE(second.isDone());
}

TEST(KestrinLive, FailuresSpaceTheNextCallsOneTwoFourEightAndTenSecondsApartUntilASuccess) {
    LiveFixture fixture;
    fixture.setupFailuresLeft = 6;
    const auto client = fixture.client();
    for (int attempt = 0; attempt < 6; ++attempt) {
        // Each call ends before the next one starts, so a measured gap is the client's own delay.
        EXPECT_TRUE(failureOf(fixture.loop, client.setup()));
    }
    runOnLoop(fixture.loop, client.setup());
    runOnLoop(fixture.loop, client.setup());

    const auto times = fixture.transport.times();
    // Eight calls give seven gaps. The first six follow the six failures: the wait doubles through
    // 1, 2, 4 and 8 seconds, and where 16 would come next it is held at 10. The seventh follows a
    // success, so it is 0.
    ASSERT_EQ(times.size(), 8u);
    std::vector<long> gaps;
    for (std::size_t i = 1; i < times.size(); ++i) {
        gaps.push_back(
            std::chrono::duration_cast<std::chrono::milliseconds>(times[i] - times[i - 1]).count());
    }
    EXPECT_EQ(gaps, (std::vector<long>{1000, 2000, 4000, 8000, 10000, 10000, 0}));
}

TEST(KestrinLive, EveryCallIsTrackedAsAnAPIRequestWithTheKestrinCategoryInFront) {
    LiveFixture fixture;
    fixture.setupFailuresLeft = 1;
    const auto client = fixture.client();
    failureOf(fixture.loop, client.setup());
    runOnLoop(fixture.loop, client.setup());

    const auto api = fixture.lurkwell.withCategory("api");
    // Two calls leave two events each, a start and an end: indexes 0 and 1 belong to the failed
    // setup, 2 and 3 to the successful one.
    ASSERT_EQ(api.size(), 4u);
    EXPECT_EQ(api[0].event.categories, (std::vector<std::string>{"kestrin", "networking", "api"}));
    EXPECT_EQ(api[0].kind, "started");
    EXPECT_EQ(api[1].kind, "failed");
    EXPECT_EQ(api[1].id, api[0].id);
    EXPECT_EQ(api[1].event.info.at("error_type"), JSONValue("server"));
    EXPECT_EQ(api[1].event.info.at("http_status_code"), JSONValue(500));
    EXPECT_EQ(api[1].event.info.at("server_error_code"), JSONValue(5));
    EXPECT_EQ(api[3].kind, "completed");
    // With no earlier response to compare against, the first success counts as a change.
    EXPECT_EQ(api[3].event.info.at("setup_response_change"), JSONValue("changed"));
    EXPECT_EQ(api[3].event.info.at("app_settings_extraction_type"),
              JSONValue("setup_response_only"));
    EXPECT_EQ(api[3].event.info.at("path"), JSONValue("/v2/users/setup"));
}

TEST(KestrinLive, ARequestForTheSetupResponseTypeRefreshesTheCache) {
    LiveFixture fixture;
    const auto client = fixture.client();
    runOnLoop(fixture.loop, client.setup());
    auto stream = client.setupResponseStream();
    // The stream was opened after the setup had finished, so the test pushes the cached response
    // itself to show that a forced yield reaches an open stream.
    client.forceYieldSetupResponseOnStream(*client.cachedSetupResponse());
    EXPECT_EQ(runOnLoop(fixture.loop, stream.next())->settingsHash, "h1");

    // Asking for Response through the general request() is tracked like a setup. The reply is the
    // same as before, so the change is "same" and the app settings are reported as coming from the
    // cache.
    const Response again = runOnLoop(
        fixture.loop, client.request<Response>("/v2/users/setup", HTTPRequest::Method::get));
    EXPECT_EQ(again.settingsHash, "h1");
    const auto api = fixture.lurkwell.withCategory("api");
    EXPECT_EQ(api.back().event.info.at("setup_response_change"), JSONValue("same"));
    EXPECT_EQ(api.back().event.info.at("app_settings_extraction_type"), JSONValue("cache"));
}

TEST(KestrinLive, ANonEmptyStaffSecretIsSentAndReportedFiveSecondsLater) {
    LiveFixture fixture;
    const auto client = fixture.client("staff");
    runOnLoop(fixture.loop, client.setup());
    EXPECT_EQ(fixture.transport.requests()[0].value("Vorbin-Secret"), "staff");
    // The report hangs on a delay and not on the reply, so the loop's clock has to move on before
    // it can be expected.
    fixture.loop.advance(std::chrono::seconds(5));
    const auto reported = fixture.lurkwell.withCategory("vorbin_secret");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].event.categories,
              (std::vector<std::string>{"vorbin_secret", "unexpected_non_nil_value"}));

    // An empty secret counts as none: no header goes out, and one second past the delay there is
    // still no event. The second fixture has its own recorder, so the first client's report cannot
    // be counted here.
    LiveFixture empty;
    const auto quiet = empty.client("");
    runOnLoop(empty.loop, quiet.setup());
    empty.loop.advance(std::chrono::seconds(6));
    EXPECT_TRUE(empty.lurkwell.withCategory("vorbin_secret").empty());
    EXPECT_FALSE(empty.transport.requests()[0].value("Vorbin-Secret").has_value());
    // testPlatform has no advertising identifier, yet the header is still sent with an all-zero
    // value, while the background header is left out.
    EXPECT_EQ(empty.transport.requests()[0].value("IDFA"), "00000000-0000-0000-0000-000000000000");
    EXPECT_FALSE(empty.transport.requests()[0].value("Is-App-Running-In-Background").has_value());
}

TEST(KestrinCachedOnly, AnswersFromTheStoredResponseOrIsNotBuiltWithoutOne) {
    LiveFixture fixture;
    // Only the persistence part is kept, so the transport and base URL given here play no role.
    const KestrinPersistence persistence =
        liveArguments(fixture.defaults, fixture.lurkwell, {}, "").persistence;
    EXPECT_FALSE(cachedOnly<TestAppSettings>(persistence).has_value());
    {
        // The live client is gone at the end of this block, so what cachedOnly finds afterwards
        // comes from the stored state and not from the client's memory.
        const auto client = fixture.client();
        runOnLoop(fixture.loop, client.setup());
        waitForStoredState(fixture.loop, fixture.defaults);
    }
    const auto cached = cachedOnly<TestAppSettings>(persistence);
    ASSERT_TRUE(cached.has_value());
    EXPECT_EQ(
        runOnLoop(fixture.loop, cached->request<Response>("/anything", HTTPRequest::Method::get))
            .settingsHash,
        "h1");
    // The one request is the live client's setup; the cached-only answer caused no traffic,
    // whatever path it was asked for.
    EXPECT_EQ(fixture.transport.requests().size(), 1u);
}

TEST(KestrinMock, AnswersThePlaceholderForTheSetupTypeAndATypedErrorForAnyOther) {
    sys::TestMainLoop loop;
    const auto mock = Kestrin<TestAppSettings>::mock(TestAppSettings("hi", 1), {{"e", 2}});
    const Response response =
        runOnLoop(loop, mock.request<Response>("/any", HTTPRequest::Method::get));
    EXPECT_EQ(response.settings.specialSettings.experiments.at("e"), 2);
    auto stream = mock.setupResponseStream();
    // The mock's stream does not end after one value: a second next() gives the same placeholder
    // again.
    EXPECT_EQ(runOnLoop(loop, stream.next()), response);
    EXPECT_EQ(runOnLoop(loop, stream.next()), response);
    const auto error = failureOf(loop, mock.request<Ack>("/any", HTTPRequest::Method::get));
    try {
        // An exception_ptr can be examined only by rethrowing it. An exception of another type is
        // not caught below and fails the test.
        std::rethrow_exception(error);
    } catch (const KestrinError& kestrinError) {
        EXPECT_TRUE(
            std::holds_alternative<KestrinError::InvalidResponseType>(kestrinError.value()));
        EXPECT_NE(kestrinError.errorDescription().find("not Ack"), std::string::npos);
    }
}

// Stands in for a client's untyped request: the std::any holds a std::string, so taking an Ack out
// of it has to fail.
sys::Task<std::any> answerWithText(HTTPRequest) {
    co_return std::any(std::string("not an Ack"));
}

TEST(KestrinTypedRequest, AValueOfAnotherTypeThanAskedForStopsTheProgram) {
    Kestrin<TestAppSettings> client = Kestrin<TestAppSettings>::mock(TestAppSettings());
    client._request = answerWithText;
    // The statement runs in a child process, which is expected to die. The loop is made inside it,
    // and the pattern is matched against what the child wrote to stderr.
    EXPECT_DEATH(
        {
            sys::TestMainLoop loop;
            runOnLoop(loop, client.request<Ack>("/any", HTTPRequest::Method::get));
        },
        "The response received from Kestrin is not of type Ack");
}

} // namespace
} // namespace kestrin
