/*
 * Exercises sendBackendRequest, which turns a path, method, query, body and Environment into one
 * HTTP request, and the reply into body bytes or a KestrinError. send() runs it once over a
 * scripted transport and gathers the request that went out, the bytes that came back and the
 * exception thrown, so that each can be checked separately. kestrinCase() then opens such an
 * exception down to the expected case. The last tests check error descriptions and method names
 * without sending anything.
 */
#include "libs/backend/Implementation/Networking/MalformedUrl.hpp"
#include "libs/backend/Implementation/Networking/NetworkClient.hpp"
#include "libs/backend/Interface/KestrinError.hpp"
#include "libs/backend/tests/Fakes.hpp"

#include <gtest/gtest.h>

namespace kestrin {
namespace {

using namespace testing;
using Headers = std::vector<std::pair<std::string, std::string>>;
using tamblin::JSONValue;

// Outcome of one call. The request keeps its default values if nothing was sent, so an empty URL
// shows that the call stopped before the transport; error is null on success, and body stays empty
// on failure.
struct Sent {
    URLRequest request;
    std::exception_ptr error;
    sys::Data body;
};

// Each call has its own loop and transport, so no request or timing carries over from one send to
// the next.
Sent send(Environment environment, HTTPResponse response,
          HTTPRequest::Method method = HTTPRequest::Method::get,
          std::map<std::string, std::string> query = {}, JSONValue::Object body = {},
          std::map<std::string, std::string> extraHeaders = {}) {
    sys::TestMainLoop loop;
    ScriptedTransport transport([response](const URLRequest&) { return response; });
    Sent sent;
    try {
        sent.body =
            runOnLoop(loop, sendBackendRequest("/v2/users/setup", method, query, body, extraHeaders,
                                               std::move(environment), transport.transport()));
    } catch (...) {
        // Kept and not rethrown, so that the request is still filled in for failures that come
        // after sending, such as a 404.
        sent.error = std::current_exception();
    }
    // front() needs at least one element, and a call rejected before sending leaves none.
    if (!transport.requests().empty()) {
        sent.request = transport.requests().front();
    }
    return sent;
}

// The result refers into the exception object, so the error must be kept for as long as the result
// is used. If the variant holds another case, std::get throws, and an exception of another type
// passes through; both fail the test.
template <class Case>
const Case& kestrinCase(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const KestrinError& kestrinError) {
        return std::get<Case>(kestrinError.value());
    }
}

TEST(BackendRequestHeaders, AllTwentyFourInTheirFixedOrder) {
    Environment environment = testEnvironment();
    // testEnvironment has no secret, so one is set to make its header appear. The debug
    // distribution is what gives "Development"; testFlight in the next test gives "Production".
    environment.vorbinSecret = "secret";
    environment.qbundle.environment = Environment::Bundle::Distribution::debug;
    const Sent sent = send(environment, reply(200, "{}"));
    // A vector of pairs and not a map, so the comparison covers the order of the headers as well
    // as their values.
    const Headers expected{
        {"Adid", "adid-1"},
        {"Locale", "en_US"},
        {"Country", "US"},
        {"Language", "en"},
        {"OS-Version", "16.4"},
        {"Platform", "iOS"},
        {"Device-Manufacturer", "Apple"},
        {"Device-Model", "iPhone14,2"},
        {"Device-Type", "iPhone"},
        {"Torv-Id", "torv-app"},
        {"Build-Number", "210"},
        {"Build-Version", "2.1"},
        {"Is-Old-User", "true"},
        {"Environment", "Development"},
        {"Userdefaults-Id", "ud-id"},
        {"Keychain-Id", "kc-id"},
        {"Keychain-Userdefaults-Id", "kcud-id"},
        {"Not-Backup-Keychain-File-Id", "nb-id"},
        {"IDFA", "00000000-0000-0000-0000-000000000000"},
        {"IDFV", "VENDOR-ID"},
        {"Last-Settings-Hash", "hash-1"},
        {"settings-response-version", "v2"},
        {"Vorbin-Secret", "secret"},
        {"Is-App-Running-In-Background", "false"},
    };
    EXPECT_EQ(sent.request.headers, expected);
    EXPECT_EQ(sent.request.url, "https://api.example.com/v2/users/setup");
    // The transport receives the raw lower-case name. The loopback server in the end-to-end test
    // sees "GET", so the case changes behind the transport.
    EXPECT_EQ(sent.request.method, "get");
    EXPECT_EQ(sent.request.timeout, std::chrono::seconds(60));
    EXPECT_FALSE(sent.request.body.has_value());
}

TEST(BackendRequestHeaders, AbsentValuesAreLeftOutAndExtraHeadersJoinWithAComma) {
    Environment environment = testEnvironment();
    environment.locale = {"fr", std::nullopt, std::nullopt};
    environment.qbundle = {std::nullopt, std::nullopt,
                           Environment::Bundle::Distribution::testFlight};
    environment.lastSettingsHash = [] { return std::optional<std::string>(); };
    // This value and the background state come from coroutines, so their absence is a nullopt that
    // arrives only once the task is awaited.
    environment.device.identifierForVendor = []() -> sys::Task<std::optional<std::string>> {
        co_return std::nullopt;
    };
    environment.isAppRunningInBackground = []() -> sys::Task<std::optional<bool>> {
        co_return std::nullopt;
    };
    const Sent sent = send(environment, reply(200, ""), HTTPRequest::Method::get, {}, {},
                           {{"Locale", "extra"}, {"X-Trace", "t"}});
    std::vector<std::string> names;
    for (const auto& [name, value] : sent.request.headers) {
        names.push_back(name);
    }
    for (const char* absent :
         {"Country", "Language", "Build-Number", "Build-Version", "IDFV", "Last-Settings-Hash",
          "Vorbin-Secret", "Is-App-Running-In-Background"}) {
        EXPECT_EQ(std::ranges::count(names, absent), 0) << absent;
    }
    // Locale already holds "fr", so the extra value is joined to it. X-Trace is new and therefore
    // goes behind the fixed headers.
    EXPECT_EQ(sent.request.value("Locale"), "fr,extra");
    EXPECT_EQ(sent.request.value("Environment"), "Production");
    EXPECT_EQ(names.back(), "X-Trace");
}

TEST(BackendRequestBody, JSONBodyCarriesAContentTypeUnlessOneIsGiven) {
    const JSONValue::Object body{{"accepted", true}};
    const Sent plain = send(testEnvironment(), reply(200, ""), HTTPRequest::Method::post, {}, body);
    EXPECT_EQ(sys::stringFromData(*plain.request.body), R"({"accepted":true})");
    EXPECT_EQ(plain.request.value("Content-Type"), "application/json");
    EXPECT_EQ(plain.request.method, "post");

    // A given Content-Type takes the place of the default and is not joined with a comma as Locale
    // is, since "text/plain,application/json" would not be a valid media type.
    const Sent custom = send(testEnvironment(), reply(200, ""), HTTPRequest::Method::post, {}, body,
                             {{"Content-Type", "text/plain"}});
    EXPECT_EQ(custom.request.value("Content-Type"), "text/plain");
}

TEST(BackendRequestQuery, ItemsArePercentEncodedSoAPlusStaysAPlus) {
    // The map sorts by key, so n comes before q, and the two slashes where base and path meet
    // become one. In q, + becomes %2B, the space %20, & %26 and = %3D; a bare + would be read as a
    // space by servers that decode queries as form data.
    const Sent sent = send(testEnvironment("https://api.example.com/base/"), reply(200, ""),
                           HTTPRequest::Method::get, {{"q", "a+b c&d=e"}, {"n", "1"}});
    EXPECT_EQ(sent.request.url,
              "https://api.example.com/base/v2/users/setup?n=1&q=a%2Bb%20c%26d%3De");
}

TEST(BackendRequestFailures, ABaseURLThatIsNotHTTPSFailsBeforeSending) {
    // The scheme is compared exactly, so upper-case HTTPS is refused just like http or no scheme.
    for (const char* base :
         {"http://api.example.com", "HTTPS://api.example.com", "api.example.com"}) {
        const Sent sent = send(testEnvironment(base), reply(200, ""));
        EXPECT_TRUE(sent.request.url.empty()) << base;
        // The cause is nested: InvalidRequest carries the MalformedUrl as an exception_ptr, so a
        // second rethrow is needed to reach its kind and text.
        const auto& invalid = kestrinCase<KestrinError::InvalidRequest>(sent.error);
        try {
            std::rethrow_exception(invalid.error);
        } catch (const MalformedUrl& malformed) {
            EXPECT_EQ(malformed.kind(), MalformedUrl::Kind::notHTTPS);
            EXPECT_EQ(std::string(malformed.what()),
                      std::string(base) + " is not a valid https URL");
        }
    }
}

TEST(BackendReplies, StatusesAndBodiesAreJudgedAsTheTableSays) {
    // A 204 without a body is a success with empty bytes and not an unreadable reply.
    EXPECT_TRUE(send(testEnvironment(), reply(204, "")).body.empty());

    const Sent notFound =
        send(testEnvironment(), reply(404, R"({"message":"Not found","error_code":7})"));
    const auto& server = kestrinCase<KestrinError::ServerErrorResponse>(notFound.error);
    EXPECT_EQ(server.code, 7);
    EXPECT_EQ(server.httpStatusCode, 404);
    // A missing dev_message reads as nullopt; the null in the next reply is likewise kept out of
    // otherFields, which holds only keys without a member of their own.
    EXPECT_EQ(server.devMessage, std::nullopt);
    EXPECT_TRUE(server.otherFields.empty());

    const Sent extra =
        send(testEnvironment(),
             reply(409, R"({"message":"m","error_code":1,"dev_message":null,"field":"x"})"));
    const JSONValue::Object others{{"field", "x"}};
    EXPECT_EQ(kestrinCase<KestrinError::ServerErrorResponse>(extra.error).otherFields, others);

    // Not JSON, a fractional code and a missing message: each makes the error reply unreadable.
    // Status and raw bytes are kept, so the cause can still be traced.
    for (const char* body :
         {"<html>oops</html>", R"({"message":"m","error_code":1.5})", R"({"error_code":1})"}) {
        const Sent unreadable = send(testEnvironment(), reply(404, body));
        const auto& invalid = kestrinCase<KestrinError::InvalidErrorResponseType>(unreadable.error);
        EXPECT_EQ(invalid.statusCode, 404);
        EXPECT_EQ(sys::stringFromData(invalid.responseBody), body);
    }

    // A reply without a status counts as a network failure. No exception lies behind it, so the
    // nested error is null, unlike the failed transfer in the next test.
    const Sent notHTTP = send(testEnvironment(), HTTPResponse{std::nullopt, {}});
    EXPECT_EQ(kestrinCase<KestrinError::NetworkRequestFailed>(notHTTP.error).error, nullptr);
}

TEST(BackendReplies, AFailedTransferIsANetworkFailureCarryingIt) {
    sys::TestMainLoop loop;
    HTTPTransport failing = [](URLRequest) -> sys::Task<HTTPResponse> {
        // The co_return below is never reached, but it makes the lambda a coroutine: the exception
        // is then thrown when the task is awaited and not when the transport is called.
        throw TransferError(-1001, "timed out");
        co_return HTTPResponse{};
    };
    const auto error = failureOf(loop, sendBackendRequest("/x", HTTPRequest::Method::get, {}, {},
                                                          {}, testEnvironment(), failing));
    EXPECT_NE(kestrinCase<KestrinError::NetworkRequestFailed>(error).error, nullptr);
}

TEST(KestrinErrorDescription, ServerErrorsDescribeThemselvesInFourLines) {
    const KestrinError error(
        KestrinError::ServerErrorResponse{1002, 409, "Conflict", std::nullopt, {}});
    // The four lines are there even when there is little to tell: a missing dev message prints as
    // <nil> and an empty set of fields as [:].
    EXPECT_EQ(
        error.errorDescription(),
        "HTTP status code: 409\nKestrin error 1002: Conflict\nDev message: <nil>\nParams: [:]");
    const KestrinError withFields(
        KestrinError::ServerErrorResponse{1, 500, "m", "dev", {{"a", 1}}});
    EXPECT_EQ(withFields.errorDescription(),
              "HTTP status code: 500\nKestrin error 1: m\nDev message: dev\nParams: [\"a\": 1]");
    EXPECT_EQ(KestrinError(KestrinError::NetworkRequestFailed{nullptr}).errorDescription(),
              "Network request failed: N/A");
}

TEST(HTTPRequestMethod, RawValuesAreExactLowerCaseNames) {
    EXPECT_EQ(methodFromRawValue("get"), HTTPRequest::Method::get);
    EXPECT_EQ(methodFromRawValue("GET"), std::nullopt);
    EXPECT_EQ(methodFromRawValue("Get"), std::nullopt);
    EXPECT_EQ(rawValue(HTTPRequest::Method::query), "query");
    // The enumerator ends in an underscore because delete is a C++ keyword; the raw value does
    // not.
    EXPECT_EQ(rawValue(HTTPRequest::Method::delete_), "delete");
}

} // namespace
} // namespace kestrin
