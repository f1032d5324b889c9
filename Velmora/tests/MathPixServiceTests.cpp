/*
 * Checks how a photo is sent to the recognition service and how the reply turns into either an
 * InputEquation or a MathPixError. The first tests hand reply bytes straight to parseResponse,
 * with no network. The fixture tests send real requests to a loopback server, and recognize turns
 * the asynchronous call into a blocking one by running the test's main loop until the completion
 * has stored its result. Each failure is told apart by its kind, and a time-out by a flag on the
 * transport error.
 */
#include "Velmora/Solving/LatexParser.hpp"
#include "Velmora/Solving/MathPixService.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/nettesting/LoopbackServer.hpp"
#include "system/runtime/MainLoop.hpp"

#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace velmora {
namespace {

using Kind = MathPixError::Kind;

sys::Data bytes(std::string_view text) {
    return sys::dataFromString(text);
}

// When the result holds an equation, this records a failure and returns a placeholder error, so
// the caller's further checks can run without dereferencing null.
MathPixError errorOf(const MathPixService::Result& result) {
    const auto* error = std::get_if<MathPixError>(&result);
    EXPECT_TRUE(error);
    return error ? *error : MathPixError(Kind::transport, "no error");
}

TEST(MathPixReplyTests, RecognisedReplies) {
    struct Case {
        std::string reply;
        std::string latex;
        std::string wolfram;
    };
    // The rows cover the fallbacks: an empty latex_simplified gives way to latex_raw, an empty
    // "error" is no error, and an absent wolfram field reads as empty text. The doubled
    // backslashes are JSON escapes and decode to one.
    const std::vector<Case> cases{
        {R"({"latex_simplified": "x^2=4", "latex_raw": "x^{2}=4", "wolfram": "x^2=4"})", "x^2=4",
         "x^2=4"},
        {R"({"latex_simplified": "", "latex_raw": "x+1=2", "wolfram": "x+1=2"})", "x+1=2", "x+1=2"},
        {R"({"error": "", "latex_raw": "y=3"})", "y=3", ""},
        {R"({"latex_simplified": "\\operatorname{sin} x+\\operatorname{cos}x", "wolfram": "a^(*)b^(*)c"})",
         "{sin} x+{cos}x", "a*b*c"},
    };
    for (const auto& [reply, latex, wolfram] : cases) {
        const auto result = MathPixService::parseResponse(bytes(reply));
        // Index 0 is the equation. The check is fatal because std::get on the other alternative
        // would throw.
        ASSERT_EQ(result.index(), 0u) << reply;
        const auto& equation = std::get<InputEquation>(result);
        EXPECT_EQ(equation.latex, latex);
        EXPECT_EQ(equation.wolframInput, wolfram);
        EXPECT_EQ(equation.displayLatex, LatexParser::shared().displayLatex(latex));
    }
}

TEST(MathPixReplyTests, RepliesWithoutAProblemFail) {
    // The order of the checks matters here: a service error wins even though LaTeX is present.
    // Wolfram text alone is not a problem, and valid JSON of the wrong shape, such as 42 or a
    // number for latex_raw, counts as no LaTeX and not as broken JSON.
    const std::vector<std::tuple<std::string, Kind, std::string>> cases{
        {"", Kind::noResponseData, "no response data"},
        {"<html>", Kind::notJSON, "The recognition service's reply is not JSON"},
        {R"({"error": "Image too blurry", "latex_raw": "x"})", Kind::service, "Image too blurry"},
        {R"({"latex_simplified": "", "latex_raw": "", "wolfram": "x"})", Kind::noLatex,
         "The photo holds no recognised problem"},
        {"42", Kind::noLatex, "The photo holds no recognised problem"},
        {R"({"latex_raw": 7})", Kind::noLatex, "The photo holds no recognised problem"},
    };
    for (const auto& [reply, kind, message] : cases) {
        const auto error = errorOf(MathPixService::parseResponse(bytes(reply)));
        EXPECT_EQ(error.kind(), kind) << reply;
        EXPECT_EQ(error.what(), message);
    }
}

class MathPixServiceTest : public ::testing::Test {
protected:
    // Sets both time-outs to the same value, so a test can shorten the wait with one argument. The
    // provider captures path by value because it outlives this call, and it uses the fixture's
    // server and loop, so the returned service must not outlive the fixture.
    MathPixService service(const std::string& path,
                           std::chrono::duration<double> timeout = std::chrono::seconds(5)) {
        sys::net::UrlSessionConfiguration configuration;
        configuration.timeoutIntervalForRequest = timeout;
        configuration.timeoutIntervalForResource = timeout;
        return MathPixService(
            std::make_shared<sys::net::UrlSession>(configuration),
            [this, path] {
                return PlatformsAppConfig::MathPixProvider{"recognition-id", "secret-key",
                                                           server.url(path)};
            },
            loop);
    }

    // The completion writes to a local variable by reference. That holds because runUntil does not
    // return before the result is set. The completion must arrive through this loop, as the thread
    // check inside it demands.
    MathPixService::Result recognize(MathPixService& recognizer) {
        std::optional<MathPixService::Result> result;
        recognizer.recognize(bytes("\xFF\xD8\xFF"), [&](MathPixService::Result ended) {
            EXPECT_TRUE(loop.isMainThread());
            result = std::move(ended);
        });
        loop.runUntil([&] { return result.has_value(); });
        return std::move(*result);
    }

    sys::TestMainLoop loop;
    // One route for each outcome: a good reply, an error status and a late reply. Declared after
    // the loop, the server is destroyed before it.
    sys::net::testing::LoopbackServer server{
        {{"POST", "/v3/text",
          [](const auto&, auto& response) {
              response.set_content(R"({"latex_simplified": "x=1", "wolfram": "x=1"})",
                                   "application/json");
          }},
         {"POST", "/v3/busy", [](const auto&, auto& response) { response.status = 503; }},
         {"POST", "/v3/slow", [](const auto&, auto& response) {
              // Must stay well above the 200 ms time-out of the test that uses this route, or the
              // reply would arrive in time.
              std::this_thread::sleep_for(std::chrono::seconds(1));
              response.status = 200;
          }}}};
};

TEST_F(MathPixServiceTest, PostsThePhotoWithTheFormatsAndTheConfiguredHeaders) {
    auto recognizer = service("/v3/text");
    const auto result = recognize(recognizer);
    ASSERT_EQ(result.index(), 0u);
    EXPECT_EQ(std::get<InputEquation>(result).latex, "x=1");

    const auto request = server.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.headers.value("app_id"), "recognition-id");
    EXPECT_EQ(request.headers.value("app_key"), "secret-key");
    EXPECT_EQ(request.headers.value("Content-Type"), "application/json");
    // The three bytes FF D8 FF that recognize sends encode to "/9j/" in base64, so the data
    // address proves that the photo arrives unaltered. The comparison also fixes the order of the
    // formats.
    EXPECT_EQ(sys::JSONDecoder::parse(request.body),
              (sys::JSONNode{
                  {"url", "data:image/jpeg;base64,/9j/"},
                  {"formats",
                   {"wolfram", "latex_normal", "latex_simplified", "latex_styled", "latex_raw"}}}));
}

TEST_F(MathPixServiceTest, ErrorStatusAndUnreachableServiceFailWithoutTheKeys) {
    auto busy = service("/v3/busy");
    const auto status = errorOf(recognize(busy));
    EXPECT_EQ(status.kind(), Kind::badStatus);
    // The error text must not carry the configured key, even though the request that failed did.
    EXPECT_EQ(std::string(status.what()).find("secret-key"), std::string::npos);

    // Nothing is expected to listen on port 1 of the loopback address, so the connection is
    // refused at once. That gives a transport error with a URL code, not a bad status.
    MathPixService unreachable(
        std::make_shared<sys::net::UrlSession>(),
        [] {
            return PlatformsAppConfig::MathPixProvider{
                "recognition-id", "secret-key", *sys::URL::fromString("http://127.0.0.1:1/v3")};
        },
        loop);
    const auto transport = errorOf(recognize(unreachable));
    EXPECT_EQ(transport.kind(), Kind::transport);
    EXPECT_EQ(transport.urlErrorCode(), sys::net::UrlError::Code::cannotConnectToHost);
    // Neither an error status nor a refused connection may read as a time-out.
    EXPECT_FALSE(status.timedOut());
    EXPECT_FALSE(transport.timedOut());
}

// A service that does not answer within the time-out is a slow service, not a photo without a
// problem.
TEST_F(MathPixServiceTest, AServiceThatDoesNotAnswerInTimeFailsAsTimedOut) {
    // The client gives up after 200 ms while the route sleeps for one second.
    auto slow = service("/v3/slow", std::chrono::milliseconds(200));
    const auto error = errorOf(recognize(slow));
    EXPECT_EQ(error.kind(), Kind::transport);
    EXPECT_TRUE(error.timedOut());
}

TEST_F(MathPixServiceTest, MissingConfigurationFailsOnTheMainQueue) {
    // An exception from the provider must not escape to the caller. It comes back through the
    // completion as notConfigured, and the server sees no request.
    MathPixService unconfigured(
        std::make_shared<sys::net::UrlSession>(),
        []() -> PlatformsAppConfig::MathPixProvider {
            throw PlatformsAppConfig::Error("The recognition service is not configured");
        },
        loop);
    EXPECT_EQ(errorOf(recognize(unconfigured)).kind(), Kind::notConfigured);
    EXPECT_TRUE(server.requests().empty());
}

} // namespace
} // namespace velmora
