/*
 * Pins the retries, the body checks and the error wrapping of the settings download against a
 * scripted transport. A test supplies the replies, runs downloadSettingsDocument or the single try
 * fetchSettingsData on a test loop, and collects a failure through failureOf. downloadFailure and
 * invalidDocument then unwrap the outer KestrinError to reach the case of interest. The requests
 * and times kept by the transport show how many tries were made and how far apart.
 */
#include "libs/backend/Implementation/Networking/SettingsDownload.hpp"
#include "libs/backend/Interface/KestrinError.hpp"
#include "libs/backend/tests/Fakes.hpp"

#include <gtest/gtest.h>

namespace kestrin {
namespace {

using namespace testing;

const std::string documentURL = "https://settings.example.com/default.json";

// Unwraps in two steps: the outer KestrinError first, then the exception pointer it carries. If
// the outer case is another one, std::get throws, and an inner exception of another type passes
// through, so a mismatch fails the test instead of giving a misleading case.
SettingsDownloadError::Case downloadFailure(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const KestrinError& kestrinError) {
        const auto& failed = std::get<KestrinError::NetworkRequestFailed>(kestrinError.value());
        try {
            std::rethrow_exception(failed.error);
        } catch (const SettingsDownloadError& download) {
            return download.value();
        }
    }
}

// Works like downloadFailure, but for a body that arrived and was refused: the outer case is
// InvalidResponseType and the inner error a SetupResponseError.
SetupResponseError::Case invalidDocument(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const KestrinError& kestrinError) {
        const auto& invalid = std::get<KestrinError::InvalidResponseType>(kestrinError.value());
        try {
            std::rethrow_exception(invalid.error);
        } catch (const SetupResponseError& setupError) {
            return setupError.value();
        }
    }
}

// Three retries make four tries in all, so there are four times and three gaps to compare.
TEST(SettingsDownload, RetriesAfterPointThreePointSixAndOneSecondThenGivesTheLastFailure) {
    sys::TestMainLoop loop;
    int calls = 0;
    // The counter numbers the bodies from 1 to 4, so finding "down 4" in the error proves that the
    // last failure is reported and not the first.
    ScriptedTransport transport(
        [&](const URLRequest&) { return reply(500, "down " + std::to_string(++calls)); });
    const auto error =
        failureOf(loop, downloadSettingsDocument(documentURL, 3, transport.transport()));

    const auto times = transport.times();
    ASSERT_EQ(times.size(), 4u);
    using std::chrono::milliseconds;
    EXPECT_EQ(std::chrono::duration_cast<milliseconds>(times[1] - times[0]), milliseconds(300));
    EXPECT_EQ(std::chrono::duration_cast<milliseconds>(times[2] - times[1]), milliseconds(600));
    // The wait doubles once, from 300 to 600 milliseconds, but the third is 1000 and not 1200.
    EXPECT_EQ(std::chrono::duration_cast<milliseconds>(times[3] - times[2]), milliseconds(1000));
    const auto unexpected =
        std::get<SettingsDownloadError::UnexpectedStatusCode>(downloadFailure(error));
    EXPECT_EQ(unexpected.statusCode, 500);
    EXPECT_EQ(unexpected.responseBody, "down 4");
    EXPECT_EQ(unexpected.urlString, documentURL);
    EXPECT_TRUE(transport.requests()[0].headers.empty());
}

TEST(SettingsDownload, ZeroRetriesFetchesOnceAndAFirstSuccessEndsTheLoop) {
    sys::TestMainLoop loop;
    ScriptedTransport failing([](const URLRequest&) { return reply(304, ""); });
    // The number counts retries, not tries, so 0 still fetches once. A 304 is a failure here like
    // any other status that is not a success.
    failureOf(loop, downloadSettingsDocument(documentURL, 0, failing.transport()));
    EXPECT_EQ(failing.requests().size(), 1u);

    int calls = 0;
    ScriptedTransport flaky([&](const URLRequest&) {
        // The first try gets 503 and the second 200. Three retries were allowed, yet only two
        // requests are made.
        return ++calls == 1 ? reply(503, "") : reply(200, R"({"a":1})");
    });
    const sys::JSONNode document =
        runOnLoop(loop, downloadSettingsDocument(documentURL, 3, flaky.transport()));
    EXPECT_EQ(document.dump(), R"({"a":1})");
    EXPECT_EQ(flaky.requests().size(), 2u);
}

TEST(SettingsDownload, BodiesThatAreNotAJSONObjectAreTurnedAway) {
    sys::TestMainLoop loop;
    ScriptedTransport array([](const URLRequest&) { return reply(200, "[1,2]"); });
    // "[1,2]" is valid JSON of the wrong shape, while the empty body below is not JSON at all, so
    // the two get different error cases.
    EXPECT_TRUE(std::holds_alternative<SetupResponseError::InvalidJSONDictionary>(invalidDocument(
        failureOf(loop, downloadSettingsDocument(documentURL, 0, array.transport())))));
    ScriptedTransport empty([](const URLRequest&) { return reply(200, ""); });
    EXPECT_TRUE(std::holds_alternative<SetupResponseError::InvalidJSONObject>(invalidDocument(
        failureOf(loop, downloadSettingsDocument(documentURL, 0, empty.transport())))));
}

TEST(SettingsDownload, FailuresOfOneTryAreDescribedByKind) {
    sys::TestMainLoop loop;
    // The bytes 0xFF 0xFE are not valid UTF-8, so the body cannot be shown as text and the error
    // carries a fixed phrase instead.
    ScriptedTransport binary(
        [](const URLRequest&) { return HTTPResponse{404, sys::Data{0xFF, 0xFE}}; });
    EXPECT_EQ(
        std::get<SettingsDownloadError::UnexpectedStatusCode>(
            downloadFailure(failureOf(loop, fetchSettingsData(documentURL, binary.transport()))))
            .responseBody,
        "No response body");

    ScriptedTransport notHTTP([](const URLRequest&) { return HTTPResponse{std::nullopt, {}}; });
    EXPECT_TRUE(std::holds_alternative<SettingsDownloadError::NonHTTPResponse>(
        downloadFailure(failureOf(loop, fetchSettingsData(documentURL, notHTTP.transport())))));

    HTTPTransport broken = [](URLRequest) -> sys::Task<HTTPResponse> {
        throw TransferError(-1009, "offline");
        // Not reached, but its presence makes the lambda a coroutine. Without it the exception
        // would leave the call itself and not the awaited task.
        co_return HTTPResponse{};
    };
    const auto failed = std::get<SettingsDownloadError::RequestFailed>(
        downloadFailure(failureOf(loop, fetchSettingsData(documentURL, broken))));
    EXPECT_EQ(failed.errorCode, -1009);
    EXPECT_EQ(failed.debugDescription, "offline");
}

TEST(SettingsDownload, OnlyHTTPSDocumentsAreFetched) {
    sys::TestMainLoop loop;
    ScriptedTransport transport([](const URLRequest&) { return reply(200, "{}"); });
    const auto error =
        failureOf(loop, downloadSettingsDocument("http://settings.example.com/d.json", 2,
                                                 transport.transport()));
    EXPECT_TRUE(
        std::holds_alternative<SettingsDownloadError::RequestFailed>(downloadFailure(error)));
    // The plain HTTP address is refused before the transport is asked, so even with two retries
    // allowed no request is recorded.
    EXPECT_TRUE(transport.requests().empty());
}

} // namespace
} // namespace kestrin
