#include "system/net/UrlSession.hpp"
#include "system/nettesting/CompletedDataTask.hpp"
#include "system/nettesting/HandlerGate.hpp"
#include "system/nettesting/LoopbackServer.hpp"
#include "system/nettesting/OfflineMachine.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/Task.hpp"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <sched.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;

namespace {

using sys::net::DataTaskResult;
using sys::net::HttpResponse;
using sys::net::UrlError;
using sys::net::UrlRequest;
using sys::net::UrlSession;
using sys::net::UrlSessionConfiguration;
using sys::net::testing::CompletedDataTask;
using sys::net::testing::HandlerGate;
using sys::net::testing::LoopbackServer;

/// Starts `request` with its completion on a test main loop and pumps the loop until it ends.
DataTaskResult send(UrlSession& session, UrlRequest request) {
    CompletedDataTask completed = CompletedDataTask::run(session, std::move(request));
    EXPECT_TRUE(completed.onMainThread);
    return std::move(completed.result);
}

const HttpResponse& responseOf(const DataTaskResult& result) {
    if (const auto* error = std::get_if<UrlError>(&result)) {
        ADD_FAILURE() << "expected a response, got " << error->what();
    }
    return std::get<HttpResponse>(result);
}

UrlError::Code errorCodeOf(const DataTaskResult& result) {
    if (const auto* error = std::get_if<UrlError>(&result)) {
        return error->code();
    }
    ADD_FAILURE() << "expected an error, got status " << std::get<HttpResponse>(result).statusCode;
    return UrlError::Code::unknown;
}

void echo(const httplib::Request& request, httplib::Response& response) {
    response.status =
        request.has_param("status") ? std::stoi(request.get_param_value("status")) : 200;
    response.set_header("X-Method", request.method);
    response.set_header("X-Echo", request.get_header_value("X-Echo"));
    response.set_content(request.body.empty() ? "empty" : request.body, "text/plain");
}

class UrlSessionTest : public ::testing::Test {
protected:
    LoopbackServer server{{
        {"GET", "/echo", echo},
        {"POST", "/echo", echo},
        {"PUT", "/echo", echo},
        {"DELETE", "/echo", echo},
        {"GET", "/moved",
         [](const httplib::Request&, httplib::Response& response) {
             response.set_redirect("/echo");
         }},
        {"GET", "/held",
         [this](const httplib::Request&, httplib::Response& response) {
             gate.wait();
             response.set_content("late", "text/plain");
         }},
        {"GET", "/large",
         [](const httplib::Request&, httplib::Response& response) {
             response.set_content(std::string(5000, 'x'), "text/plain");
         }},
    }};
    HandlerGate gate;
    UrlSession session;

    void TearDown() override { gate.open(); }
};

struct RoundTripCase {
    std::string method;
    std::optional<std::string> body;
    std::string sentMethod;
    int status;
};

TEST_F(UrlSessionTest, MethodsHeadersAndBodiesRoundTripAndEveryStatusIsAResponse) {
    const std::vector<RoundTripCase> cases = {
        {"GET", std::nullopt, "GET", 200},
        {"POST", R"({"beforeWolfram":"x"})", "POST", 201},
        {"put", "replaced", "PUT", 404},
        {"DELETE", std::nullopt, "DELETE", 500},
    };
    for (const auto& c : cases) {
        UrlRequest request(server.url("/echo?status=" + std::to_string(c.status) + "&q=a%20b+c"));
        request.httpMethod = c.method;
        request.headers.set("X-Echo", "first");
        request.headers.add("x-echo", "second");
        if (c.body) {
            request.httpBody = sys::dataFromString(*c.body);
            request.headers.set("Content-Type", "application/json");
        }
        const HttpResponse response = responseOf(send(session, request));

        EXPECT_EQ(response.statusCode, c.status) << c.method;
        EXPECT_EQ(response.headers.value("x-method"), c.sentMethod);
        EXPECT_EQ(response.headers.value("X-Echo"), "first, second");
        EXPECT_EQ(sys::stringFromData(response.body), c.body.value_or("empty"));
        const auto received = server.requests().back();
        EXPECT_EQ(received.method, c.sentMethod);
        EXPECT_EQ(received.target, "/echo?status=" + std::to_string(c.status) + "&q=a%20b+c");
        EXPECT_EQ(received.body, c.body.value_or(""));
        EXPECT_EQ(received.headers.value("Content-Type"),
                  c.body ? std::optional<std::string>("application/json") : std::nullopt);
    }
}

TEST_F(UrlSessionTest, ABodyWithoutContentTypeGoesOutWithoutOneAndAnEmptyPostHasLengthZero) {
    UrlRequest withBody(server.url("/echo"));
    withBody.httpMethod = "POST";
    withBody.httpBody = sys::dataFromString("raw");
    EXPECT_EQ(responseOf(send(session, withBody)).statusCode, 200);
    EXPECT_FALSE(server.requests().back().headers.contains("Content-Type"));

    UrlRequest empty(server.url("/echo"));
    empty.httpMethod = "POST";
    EXPECT_EQ(sys::stringFromData(responseOf(send(session, empty)).body), "empty");
    EXPECT_EQ(server.requests().back().headers.value("Content-Length"), "0");
}

TEST_F(UrlSessionTest, RedirectsAreFollowedAndTheResponseNamesTheFinalURL) {
    const HttpResponse response = responseOf(send(session, UrlRequest(server.url("/moved"))));
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.url, server.url("/echo"));
}

TEST_F(UrlSessionTest, RequestAndResourceTimeOutsEndTheTaskWithTimedOut) {
    UrlRequest idle(server.url("/held"), sys::net::CachePolicy::useProtocolCachePolicy, 0.15s);
    EXPECT_EQ(errorCodeOf(send(session, idle)), UrlError::Code::timedOut);

    UrlSessionConfiguration configuration;
    configuration.timeoutIntervalForRequest = 10s;
    configuration.timeoutIntervalForResource = 0.2s;
    UrlSession shortLived(configuration);
    EXPECT_EQ(errorCodeOf(send(shortLived, UrlRequest(server.url("/held")))),
              UrlError::Code::timedOut);
}

TEST_F(UrlSessionTest, CancelEndsATaskUnderWayWithCancelledOnce) {
    sys::TestMainLoop loop;
    std::vector<DataTaskResult> results;
    const auto task = session.dataTask(UrlRequest(server.url("/held")), loop,
                                       [&](DataTaskResult result) { results.push_back(result); });
    loop.runUntil([&] {
        // wait until the server holds the request, so the cancel hits a transfer under way
        if (server.requests().empty()) {
            loop.post([] {});
            return false;
        }
        return true;
    });
    task.cancel();
    task.cancel();
    loop.runUntil([&] { return !results.empty(); });
    gate.open();
    loop.advance(0ns);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(errorCodeOf(results.front()), UrlError::Code::cancelled);
}

TEST_F(UrlSessionTest, ARepliedBodyOverTheLimitFails) {
    UrlSessionConfiguration configuration;
    configuration.maximumResponseBytes = 1000;
    UrlSession limited(configuration);
    EXPECT_EQ(errorCodeOf(send(limited, UrlRequest(server.url("/large")))),
              UrlError::Code::dataLengthExceedsMaximum);
    EXPECT_EQ(responseOf(send(session, UrlRequest(server.url("/large")))).body.size(), 5000u);
}

// A machine with no network that routes to the host: a network namespace of its own whose only
// interface (loopback) is down, so no packet can leave. The platform calls this offline.
TEST(UrlSessionErrorTest, NoRouteToTheHostIsNotConnectedToTheInternet) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "a network namespace of its own needs root";
    }
    // The child starts afresh: threads of this process may hold locks a plain fork would copy.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (::unshare(CLONE_NEWNET) != 0) {
                std::_Exit(2);
            }
            UrlSession session;
            const auto result =
                send(session, UrlRequest(*sys::URL::fromString("http://127.0.0.1:9/")));
            std::_Exit(errorCodeOf(result) == UrlError::Code::notConnectedToInternet ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A host name that cannot be looked up is offline when no interface but the loopback is up,
// and a host not found otherwise.
TEST(UrlSessionErrorTest, ANameNotFoundWithOnlyTheLoopbackUpIsNotConnectedToTheInternet) {
    using sys::net::InterfaceType;
    using sys::net::NetworkInterface;
    using sys::net::testing::OfflineMachine;
    struct Case {
        const char* name;
        std::vector<NetworkInterface> up;
        UrlError::Code code;
    };
    const std::vector<Case> cases = {
        {"only the loopback", OfflineMachine::onlyTheLoopback(),
         UrlError::Code::notConnectedToInternet},
        {"no interface at all", {}, UrlError::Code::notConnectedToInternet},
        {"the loopback and a wired network",
         {{"lo", InterfaceType::loopback}, {"eth0", InterfaceType::wiredEthernet}},
         UrlError::Code::cannotFindHost},
        {"a tunnel", {{"tun0", InterfaceType::other}}, UrlError::Code::cannotFindHost},
    };
    const OfflineMachine offline;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UrlSessionConfiguration configuration;
        configuration.interfacesUp = [up = c.up] { return up; };
        UrlSession session(configuration);
        EXPECT_EQ(errorCodeOf(send(session, UrlRequest(OfflineMachine::unknownHost("/quiz")))),
                  c.code);
    }
}

TEST(UrlSessionErrorTest, RefusedAndMalformedRequestsFailWithTheirCodes) {
    int closedPort = 0;
    {
        LoopbackServer gone({});
        closedPort = gone.port();
    }
    UrlSession session;
    const std::string closed = "http://127.0.0.1:" + std::to_string(closedPort) + "/";
    EXPECT_EQ(errorCodeOf(send(session, UrlRequest(*sys::URL::fromString(closed)))),
              UrlError::Code::cannotConnectToHost);

    struct Case {
        std::string url;
        UrlError::Code code;
    };
    for (const Case& c : std::vector<Case>{{"ftp://127.0.0.1/x", UrlError::Code::unsupportedURL},
                                           {"file:///etc/hostname", UrlError::Code::unsupportedURL},
                                           {"relative/path", UrlError::Code::unsupportedURL},
                                           {"http:/no-host", UrlError::Code::badURL}}) {
        EXPECT_EQ(errorCodeOf(send(session, UrlRequest(*sys::URL::fromString(c.url)))), c.code)
            << c.url;
    }

    UrlRequest injected(*sys::URL::fromString(closed));
    injected.headers.set("X-Value", "a\r\nInjected: yes");
    EXPECT_EQ(errorCodeOf(send(session, injected)), UrlError::Code::unknown);
}

TEST(UrlErrorTest, DescriptionNamesTheCaseAndLeavesTheQueryOut) {
    UrlRequest request(*sys::URL::fromString("https://api.example.com/v2/query?appid=SECRET-1"));
    request.httpMethod = "GET";
    EXPECT_EQ(request.description(), "GET https://api.example.com/v2/query");
    const UrlError error(UrlError::Code::timedOut, request.url.redactedString());
    EXPECT_EQ(
        std::string(error.what()),
        "UrlError(timedOut, -1001): The request timed out. (https://api.example.com/v2/query)");
    EXPECT_EQ(error.errorCode(), -1001);
}

sys::Task<std::string> fetchText(UrlSession& session, sys::URL url) {
    const HttpResponse response = co_await session.data(UrlRequest(std::move(url)));
    co_return sys::stringFromData(response.body);
}

sys::Task<UrlError::Code> fetchError(UrlSession& session, sys::URL url) {
    try {
        co_await session.data(UrlRequest(std::move(url)));
    } catch (const UrlError& error) {
        co_return error.code();
    }
    co_return UrlError::Code::unknown;
}

TEST_F(UrlSessionTest, ATaskAwaitsADataTaskAndItsCancelCancelsTheTransfer) {
    sys::TestMainLoop loop;
    const auto text = sys::spawn(loop, fetchText(session, server.url("/echo")));
    loop.runUntil([&] { return text.isDone(); });
    EXPECT_EQ(text.get(), "empty");

    const auto held = sys::spawn(loop, fetchError(session, server.url("/held")));
    loop.runUntil([&] {
        if (server.requests().empty() || server.requests().back().path != "/held") {
            loop.post([] {});
            return false;
        }
        return true;
    });
    held.cancel();
    loop.runUntil([&] { return held.isDone(); });
    EXPECT_EQ(held.get(), UrlError::Code::cancelled);
}

} // namespace
