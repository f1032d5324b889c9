/*
 * Exercises the ad server client with no server configured, against a separate ad service process,
 * and against a scripted loopback server whose replies the test chooses. The VELMORA_AD_SERVER
 * variable selects the server, so it is set before the shared client is called and cleared in
 * teardown. Answers are posted to the main loop, so a test has to run its loop before it can see
 * them. The fixture's helpers hide this by running the loop until the answer is there and
 * returning it as a plain value.
 */
#include "system/nettesting/LoopbackServer.hpp"
#include "system/nettesting/ServiceProcess.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/sdk/ads/client/AdServerClient.hpp"
#include "system/sdk/ads/mediation/MediationSdk.hpp"
#include "system/sdk/ads/mobileads/MobileAds.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <thread>

namespace sys::sdk::ads {
namespace {

using Result = std::variant<ServedAd, AdError>;

// Owns the loop, the folder and the server process of one test; the derived fixture swaps the
// process for a scripted server but keeps the same load and wait helpers.
class AdServerClientTests : public ::testing::Test {
protected:
    // The environment belongs to the whole process, so a leftover address would send the next test
    // to a server that has gone.
    void TearDown() override { ::unsetenv("VELMORA_AD_SERVER"); }

    // Starts the ad server with units over creatives in a folder of the test's own: a committed
    // banner, a file that is no image and one over the size limit.
    void startServer() {
        const auto& dir = folder.path();
        std::filesystem::copy_file(
            std::filesystem::path(AD_SERVICE_CREATIVES) / "banner-320x50.png", dir / "banner.png");
        std::ofstream(dir / "text.png") << "not an image";
        // One byte over the limit, the smallest file that has to be refused for its size.
        std::ofstream(dir / "huge.png")
            << std::string(AdServerClient::maximumCreativeSize + 1, 'x');
        // Each unit stands for one outcome: "fills" gives an ad, "empty" has a fill rate of 0, and
        // "text" and "huge" fill but name a creative that cannot be used. A unit or slot left out
        // here is unknown to the server. In these nested lists, pairs starting with a string
        // become object members, while a single name in braces becomes a one-entry list.
        const nlohmann::json config = {
            {"units",
             {{"fills", {{"creatives", {"banner.png"}}, {"network", "Net"}, {"revenue", 0.5}}},
              {"empty", {{"fill_rate", 0}, {"creatives", {"banner.png"}}}},
              {"text", {{"creatives", {"text.png"}}}},
              {"huge", {{"creatives", {"huge.png"}}}}}},
            {"bidders", {{"slot", {{"keyword", "k"}, {"price", 1.5}}}}}};
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the process is started on it.
        std::ofstream(dir / "ads.json") << config.dump();
        server = std::make_unique<net::testing::ServiceProcess>(
            AD_SERVICE_PROGRAM, std::vector<std::string>{"--config", (dir / "ads.json").string(),
                                                         "--creatives", dir.string()});
        ::setenv("VELMORA_AD_SERVER", server->baseURL().c_str(), 1);
    }

    // Makes an asynchronous load look synchronous: it starts the load, checks that no answer came
    // during the call, then runs the loop until one does. It also checks that the completion ran
    // on the main thread.
    Result load(const AdRequest& request) {
        std::optional<Result> result;
        bool onMainThread = false;
        AdServerClient::shared().loadAd(request, [&](Result answer) {
            onMainThread = isMainThread();
            result = std::move(answer);
        });
        EXPECT_FALSE(result) << "the completion never runs inside the call";
        if (!waitFor([&] { return result.has_value(); })) {
            // Code 0 marks a load that timed out, so a test expecting a particular error code
            // fails here instead of reading an empty result.
            return AdError{0, "the load never completed"};
        }
        EXPECT_TRUE(onMainThread);
        return *result;
    }

    // Runs the loop until `done`, for 30 s at most; a failure of the test when time runs out.
    bool waitFor(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The deadline is part of the condition, so the loop also stops when time runs out; `done`
        // is then asked again to tell an answer from a timeout.
        loop.runUntil([&] { return done() || std::chrono::steady_clock::now() > deadline; });
        EXPECT_TRUE(done()) << "no answer in 30 s";
        return done();
    }

    // Members are destroyed in reverse order: the server process goes before the folder holding
    // its files, and the loop goes last.
    TestMainLoop loop;
    testing::TemporaryFolder folder{"ad-client"};
    std::unique_ptr<net::testing::ServiceProcess> server;
};

TEST_F(AdServerClientTests, WithoutTheSettingEveryLoadIsNoFillAndStartsComplete) {
    ::unsetenv("VELMORA_AD_SERVER");
    // The unit name does not matter here, because with no server set every load ends as a no-fill.
    const Result result = load({"any", "banner", std::nullopt, {}, {}});
    ASSERT_TRUE(std::holds_alternative<AdError>(result));
    EXPECT_EQ(std::get<AdError>(result).code, AdError::noFillCode);

    bool initialized = false;
    bool started = false;
    mediation::Sdk::shared()->initialize(
        [&](const mediation::SdkConfiguration&) { initialized = true; });
    mobileads::MobileAds::shared().start(
        [&](const mobileads::InitializationStatus&) { started = true; });
    // Both handlers must still be waiting: even offline, a start is answered through the loop and
    // not inside the call.
    EXPECT_FALSE(initialized || started);
    loop.runUntilIdle();
    EXPECT_TRUE(initialized && started);
}

TEST_F(AdServerClientTests, EachCallIsPendingUntilItsAnswerIsPostedToTheMainLoop) {
    ::unsetenv("VELMORA_AD_SERVER");
    auto& client = AdServerClient::shared();
    // The counter is static and shared by all callers in the process, so the test compares against
    // its starting value and not against zero.
    const std::size_t before = AdServerClient::answersPending();
    std::vector<std::string> answered;
    client.loadAd({"any", "banner", std::nullopt, {}, {}},
                  [&](Result) { answered.push_back("offline"); });
    // Pending covers the time until the answer is posted, not until it runs, so an offline load is
    // no longer pending when the call returns.
    EXPECT_EQ(AdServerClient::answersPending(), before) << "offline, the answer is posted at once";
    loop.runUntilIdle();

    // The same client was offline a moment ago, so what follows also depends on it picking up the
    // changed variable.
    startServer();
    client.loadAd({"fills", "banner", std::nullopt, {}, {}}, [&](Result result) {
        answered.push_back(std::holds_alternative<ServedAd>(result) &&
                                   std::get<ServedAd>(result).creative
                               ? "ad with its creative"
                               : "no ad");
    });
    client.requestBid(
        "slot", 0, [&](std::optional<Bid>, std::optional<AdError>) { answered.push_back("bid"); });
    client.start("sdk", [&] { answered.push_back("started"); });
    // One load, one bid and one start are counted alike. None can have finished its count down
    // early in the expected case, as the server still has to reply.
    EXPECT_EQ(AdServerClient::answersPending(), before + 3);
    // Waits without running the loop: the answers are posted, none has run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (AdServerClient::answersPending() > before &&
           std::chrono::steady_clock::now() < deadline) {
        // Sleeping instead of running the loop keeps posted answers queued, which lets the test
        // tell "posted" from "delivered".
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(AdServerClient::answersPending(), before) << "the server did not answer in 30 s";
    // All three answers are posted by now, yet only the earlier offline one has run.
    EXPECT_EQ(answered, std::vector<std::string>{"offline"});
    loop.runUntilIdle();
    // The three answers may come in any order, so they are sorted before being compared with an
    // alphabetical list.
    std::ranges::sort(answered);
    EXPECT_EQ(answered,
              (std::vector<std::string>{"ad with its creative", "bid", "offline", "started"}));
}

TEST_F(AdServerClientTests, FillDecodesTheCreativeAndSendsTheRequestItems) {
    startServer();
    // Size, two keywords and an extra whose text contains a space are all sent, so that their form
    // on the server can be checked below.
    const Result result =
        load({"fills", "banner", ui::Size{320, 50}, {"a", "b"}, {{"tag", "x y"}}});
    ASSERT_TRUE(std::holds_alternative<ServedAd>(result));
    const ServedAd& ad = std::get<ServedAd>(result);
    EXPECT_EQ(ad.network, "Net");
    EXPECT_EQ(ad.revenue, 0.5);
    ASSERT_TRUE(ad.creative);
    EXPECT_EQ(ad.creative->size(), (ui::Size{320, 50}));

    AdServerClient::shared().reportImpression(ad);
    AdServerClient::shared().reportClick(ad);
    httplib::Client control(server->baseURL());
    nlohmann::json received;
    // Reports have no completion to wait for, so the server's own counters are polled until both
    // reach one; the loop keeps running in between.
    loop.runUntil([&] {
        received = nlohmann::json::parse(control.Get("/control/units/fills")->body);
        return received.at("clicks") == 1 && received.at("impressions") == 1;
    });
    // The server keeps what it received as text: the width 320 arrives as "320", the keywords "a"
    // and "b" joined as "a,b", and the extra `tag` under the name "extra.tag" with its space
    // intact.
    const nlohmann::json& items = received.at("requests").at(0);
    EXPECT_EQ(items.at("width"), "320");
    EXPECT_EQ(items.at("keywords"), "a,b");
    EXPECT_EQ(items.at("extra.tag"), "x y");
}

TEST_F(AdServerClientTests, FailuresArriveAsTheSdksErrors) {
    startServer();
    const std::vector<std::pair<std::string, int>> cases{
        {"empty", AdError::noFillCode},
        {"unknown", 404},
        {"text", AdError::invalidCreativeCode},
        {"huge", AdError::invalidCreativeCode},
    };
    // An unknown unit surfaces the server's 404 as the error code, while a file that is no image
    // and one that is too large share the invalid-creative code.
    for (const auto& [unit, code] : cases) {
        const Result result = load({unit, "banner", std::nullopt, {}, {}});
        ASSERT_TRUE(std::holds_alternative<AdError>(result)) << unit;
        EXPECT_EQ(std::get<AdError>(result).code, code) << unit;
    }
}

TEST_F(AdServerClientTests, BidsForKnownSlotsOnly) {
    startServer();
    std::vector<std::optional<Bid>> bids;
    std::vector<int> errors;
    for (const char* slot : {"slot", "other"}) {
        // Both requests are under way together and their answers may swap places, so the checks
        // below search for the bid instead of relying on its position.
        AdServerClient::shared().requestBid(
            slot, 3, [&](std::optional<Bid> bid, std::optional<AdError> error) {
                bids.push_back(bid);
                if (error) {
                    errors.push_back(error->code);
                }
            });
    }
    loop.runUntil([&] { return bids.size() == 2; });
    const auto known = std::find_if(bids.begin(), bids.end(), [](const auto& b) { return b; });
    ASSERT_NE(known, bids.end());
    EXPECT_EQ((*known)->keyword, "k");
    EXPECT_EQ((*known)->price, 1.5);
    // A refused slot still gets its answer: an empty bid together with an error, so two answers
    // leave one bid, one empty entry and one 404.
    EXPECT_EQ(std::count(bids.begin(), bids.end(), std::nullopt), 1);
    EXPECT_EQ(errors, std::vector<int>{404});
}

// A server of the test's own: /v1/ad and /v1/bid answer `reply`, and every other GET the
// committed banner.
class ScriptedAdServerTests : public AdServerClientTests {
protected:
    // Members are initialised before this body runs, so the scripted server already has an
    // address. The banner is read before that address is published to the client, so a creative
    // request finds its bytes in place.
    ScriptedAdServerTests() {
        std::ifstream file(std::filesystem::path(AD_SERVICE_CREATIVES) / "banner-320x50.png",
                           std::ios::binary);
        banner.assign(std::istreambuf_iterator<char>(file), {});
        ::setenv("VELMORA_AD_SERVER", scripted.url("").absoluteString().c_str(), 1);
    }

    // The server's handler reads `reply` on another thread, so both sides take the mutex; the text
    // stays in force for later requests until it is replaced.
    void answer(std::string body) {
        std::lock_guard lock(mutex);
        reply = std::move(body);
    }

    // Requests outside the "/v1/" paths are creative fetches, so this list shows whether the
    // client went on to fetch a creative, and with which path.
    std::vector<std::string> creativeRequests() const {
        std::vector<std::string> paths;
        for (const auto& request : scripted.requests()) {
            if (!request.path.starts_with("/v1/")) {
                paths.push_back(request.path);
            }
        }
        return paths;
    }

    std::pair<std::optional<Bid>, std::optional<AdError>> requestBid() {
        std::optional<std::pair<std::optional<Bid>, std::optional<AdError>>> answer;
        AdServerClient::shared().requestBid(
            "slot", 3, [&](std::optional<Bid> bid, std::optional<AdError> error) {
                answer.emplace(bid, error);
            });
        if (!waitFor([&] { return answer.has_value(); })) {
            // A timeout returns neither bid nor error, a pair that fails the callers' check for an
            // error.
            return {std::nullopt, std::nullopt};
        }
        return *answer;
    }

    // The mutex and both strings are declared before the server, so they are destroyed after it
    // and outlive the handlers that use them.
    std::mutex mutex;
    std::string reply;
    std::string banner;
    // The specific route is listed before the catch-all, since httplib tries patterns in the order
    // they were added.
    net::testing::LoopbackServer scripted{{
        {"GET", "/v1/(ad|bid)",
         [this](const httplib::Request&, httplib::Response& response) {
             std::lock_guard lock(mutex);
             response.set_content(reply, "application/json");
         }},
        {"GET", "/.*",
         [this](const httplib::Request&, httplib::Response& response) {
             response.set_content(banner, "image/png");
         }},
    }};
};

// Members of the wrong kind, a body that is not an object or not JSON: each ends the load or
// the bid with a clear error; nothing stops the process.
TEST_F(ScriptedAdServerTests, RepliesOfTheWrongShapeFailTheLoadAndTheBid) {
    // The address is a proper string, but with over four million characters it counts as a
    // malformed reply, not as a creative that failed to load.
    const std::string longAddress = "/creatives/" + std::string(std::size_t{4} << 20, 'x');
    for (const std::string& body : std::vector<std::string>{
             R"({"filled":"yes"})", R"({"filled":true,"revenue":"lots"})",
             R"({"error":{"code":"x"}})", R"({"error":"x"})", R"({"filled":true,"creative":7})",
             R"([])", R"("filled")", "{", R"({"filled":true,"ad_id":{}})",
             R"({"filled":true,"creative":null})", R"({"filled":true})",
             R"({"filled":true,"creative":""})",
             nlohmann::json{{"filled", true}, {"creative", longAddress}}.dump()}) {
        answer(body);
        const Result result = load({"unit", "banner", std::nullopt, {}, {}});
        ASSERT_TRUE(std::holds_alternative<AdError>(result)) << body.substr(0, 80);
        EXPECT_EQ(std::get<AdError>(result).code, AdError::invalidReplyCode) << body.substr(0, 80);
        EXPECT_NE(std::get<AdError>(result).message.find("malformed"), std::string::npos)
            << std::get<AdError>(result).message;
    }
    // The last body has the right types throughout; it is refused because its keyword contains a
    // null character.
    for (const char* body :
         {R"({"bid":true,"price":"high"})", R"({"bid":1})", R"({"bid":true,"keyword":["k"]})",
          R"(null)", R"({"bid":true,"keyword":"k\u0000ey"})"}) {
        answer(body);
        const auto [bid, error] = requestBid();
        EXPECT_FALSE(bid) << body;
        ASSERT_TRUE(error) << body;
        EXPECT_EQ(error->code, AdError::invalidReplyCode) << body;
    }
    // A well-formed refusal is the contrast to the bodies above: the server's own code and message
    // reach the caller unchanged.
    answer(R"({"filled":false,"error":{"code":503,"message":"Busy"}})");
    const Result busy = load({"unit", "banner", std::nullopt, {}, {}});
    ASSERT_TRUE(std::holds_alternative<AdError>(busy));
    EXPECT_EQ(std::get<AdError>(busy).code, 503);
    EXPECT_EQ(std::get<AdError>(busy).message, "Busy");
    // Every reply in this test is rejected before its creative is asked for, including those that
    // claim to be filled.
    EXPECT_TRUE(creativeRequests().empty());
}

// The creative's address is resolved against the server's URL; one that would leave the
// server or the web is a creative failure and is never fetched.
TEST_F(ScriptedAdServerTests, CreativeAddressesStayOnTheAdServer) {
    struct Case {
        const char* address;
        const char* fetched; // the path asked of the server, or nullptr when refused
    };
    // Relative addresses are normalised, so "a/./b/../x.png" is fetched as "/a/x.png", and a
    // leading ".." cannot climb above the root. Another host, another scheme or a leading "@" is
    // refused, even when the scheme is plain http.
    const std::vector<Case> cases{
        {"/creatives/x.png", "/creatives/x.png"},
        {"../x.png", "/x.png"},
        {"a/./b/../x.png", "/a/x.png"},
        {"@127.0.0.2:1/x.png", nullptr},
        {"//127.0.0.2:1/x.png", nullptr},
        {"//other/x", nullptr},
        {"javascript:x", nullptr},
        {"file:///etc/passwd", nullptr},
        {"http://other/x", nullptr},
        {"http://127.0.0.2:1/x", nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.address);
        // The server's request list grows over the whole loop, so each case looks at the
        // difference from its own start.
        const std::size_t before = creativeRequests().size();
        answer(nlohmann::json{{"filled", true}, {"creative", test.address}}.dump());
        const Result result = load({"unit", "banner", std::nullopt, {}, {}});
        const auto asked = creativeRequests();
        if (test.fetched) {
            ASSERT_TRUE(std::holds_alternative<ServedAd>(result));
            ASSERT_EQ(asked.size(), before + 1);
            EXPECT_EQ(asked.back(), test.fetched);
        } else {
            ASSERT_TRUE(std::holds_alternative<AdError>(result));
            EXPECT_EQ(std::get<AdError>(result).code, AdError::invalidCreativeCode);
            // The error code alone would not tell a refused address from a failed download; the
            // unchanged count shows that nothing was fetched.
            EXPECT_EQ(asked.size(), before);
        }
    }
}

} // namespace
} // namespace sys::sdk::ads
