/*
 * Checks the JSON form of a status and the answers of the no-op and failing clients. The first
 * test decodes valid and invalid texts and encodes one status. The second takes both clients from
 * the dependency key, runs their coroutines to the end on the global queue and compares the issues
 * collected by a recorder.
 */
#include "libs/tracking/Interface/TorvUserTrackingDependency.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"
#include "system/runtime/ThreadPool.hpp"
#include "system/sdk/dependencies/IssueReporting.hpp"

#include <gtest/gtest.h>

namespace torvusertracking {
namespace {

TEST(TrackingStatusCoding, OneCaseMemberHoldingAnObject) {
    const auto decode = [](const char* text) {
        return sys::JSONDecoder().decode<CodedAuthorizationStatus>(text).value;
    };
    EXPECT_EQ(decode(R"({"denied":{}})"), AuthorizationStatus::denied);
    // Neither the member inside the case object nor the one beside it matters.
    EXPECT_EQ(decode(R"({"denied":{"x":1},"other":3})"), AuthorizationStatus::denied);
    // These hold 0, 2 and 0 case members, and all three must fail with the same message.
    for (const char* text : {"{}", R"({"denied":{},"authorized":{}})", R"({"other":{}})"}) {
        try {
            decode(text);
            // Reached only when decode did not throw; it records the failure and lets the loop go
            // on with the next text.
            ADD_FAILURE() << text;
        } catch (const sys::DecodingError& error) {
            EXPECT_NE(std::string(error.what()).find("Invalid number of keys found, expected one."),
                      std::string::npos)
                << text;
        }
    }
    // The key count is right here, so it is the check of the member's value that throws; in the
    // next line the text as a whole is not an object.
    EXPECT_THROW(decode(R"({"denied":3})"), sys::DecodingError);
    EXPECT_THROW(decode(R"("denied")"), sys::DecodingError);
    EXPECT_EQ(sys::JSONEncoder().encodeToString(
                  CodedAuthorizationStatus(AuthorizationStatus::notDetermined)),
              R"({"notDetermined":{}})");
}

TEST(TrackingClients, NoopAnswersNotDeterminedAndFailingReports) {
    const auto preview = TorvUserTrackingKey::previewValue();
    EXPECT_EQ(preview.authorizationStatus(), AuthorizationStatus::notDetermined);
    EXPECT_EQ(sys::runBlocking(sys::globalQueue(), preview.requestTrackingAuthorization()),
              AuthorizationStatus::notDetermined);

    sys::sdk::IssueRecorder recorder;
    const auto test = TorvUserTrackingKey::testValue();
    test.authorizationStatus();
    sys::runBlocking(sys::globalQueue(), test.requestTrackingAuthorization());
    // The comparison covers order as well as content: one report for each call, in the order of
    // the calls.
    EXPECT_EQ(recorder.issues(),
              (std::vector<std::string>{"TorvUserTracking.authorizationStatus",
                                        "TorvUserTracking.requestTrackingAuthorization"}));
}

} // namespace
} // namespace torvusertracking
