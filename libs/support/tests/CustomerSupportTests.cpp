/*
 * Checks the ready-made support clients and the value type of a mail request, without the live
 * implementation. Tasks are run to completion with run(), and an IssueRecorder created first in
 * each client test collects the names of operations reported as unimplemented. Its list is then
 * compared as a whole, so an extra or repeated report fails the test too.
 */
#include "libs/support/Interface/CustomerSupportDependency.hpp"
#include "system/runtime/ThreadPool.hpp"
#include "system/sdk/dependencies/IssueReporting.hpp"

#include <gtest/gtest.h>

namespace customersupport {
namespace {

using Kind = CustomerSupport::RequestKind;

// Blocks the test's thread until the task has finished on the global queue.
template <class T>
T run(sys::Task<T> task) {
    return sys::runBlocking(sys::globalQueue(), std::move(task));
}

const sys::URL form = *sys::URL::fromString("https://example.com/privacy");

TEST(CustomerSupportClients, PreviewAnswersAnEmptyPayloadButItsPrivacyFormIsUnimplemented) {
    sys::sdk::IssueRecorder recorder;
    const auto preview = CustomerSupportKey::previewValue();
    EXPECT_EQ(run(preview.getEncryptedRequestPayload(Kind::customerSupport, "x")), "");
    EXPECT_EQ(run(preview.getEncryptedRequestPayload(Kind::privacySupport, "x")), "");
    run(preview.openEmail({"intent", Kind::customerSupport, std::nullopt, std::nullopt}));
    // Checked before the form is opened, to show that the calls so far reported nothing.
    EXPECT_TRUE(recorder.issues().empty());
    run(preview.openPrivacyForm(form));
    EXPECT_EQ(recorder.issues(), (std::vector<std::string>{"CustomerSupport.openPrivacyForm"}));
}

// Each operation reports its name once and then returns normally, with an empty string where a
// payload is due, so code under test carries on after the report.
TEST(CustomerSupportClients, FailingReportsOnceAndStillAnswers) {
    sys::sdk::IssueRecorder recorder;
    const auto failing = CustomerSupportKey::testValue();
    EXPECT_EQ(run(failing.getEncryptedRequestPayload(Kind::privacySupport, "menu")), "");
    run(failing.openEmail({"intent", Kind::privacySupport, "s", "h"}));
    EXPECT_EQ(recorder.issues(),
              (std::vector<std::string>{"CustomerSupport.getEncryptedRequestPayload",
                                        "CustomerSupport.openEmail"}));
}

TEST(CustomerSupportClients, AClientWithoutPrivacyFormKeepsTheOtherOperations) {
    sys::sdk::IssueRecorder recorder;
    std::vector<std::string> calls;
    // Only the mail and payload operations are supplied. The closures refer to calls, which
    // therefore has to outlive the client.
    const CustomerSupport client(
        [&](CustomerSupport::EmailParameters parameters) -> sys::Task<> {
            calls.push_back("mail " + parameters.intent);
            co_return;
        },
        [&](Kind kind, std::string intent) -> sys::Task<std::string> {
            co_return std::string(text(kind)) + ":" + intent;
        });
    run(client.openEmail({"secret_menu", Kind::customerSupport, std::nullopt, std::nullopt}));
    EXPECT_EQ(run(client.getEncryptedRequestPayload(Kind::privacySupport, "i")),
              "privacySupport:i");
    run(client.openPrivacyForm(form));
    EXPECT_EQ(calls, (std::vector<std::string>{"mail secret_menu"}));
    // The form operation left out is filled with one that reports itself, and the supplied ones
    // add no report.
    EXPECT_EQ(recorder.issues(), (std::vector<std::string>{"CustomerSupport.openPrivacyForm"}));
}

// The comparison keeps a missing subject apart from an empty one, so the two must not be merged
// into one value.
TEST(CustomerSupportValues, AnAbsentSubjectDiffersFromAnEmptyOne) {
    using Parameters = CustomerSupport::EmailParameters;
    EXPECT_NE(Parameters("i", Kind::customerSupport, std::nullopt, std::nullopt),
              Parameters("i", Kind::customerSupport, "", std::nullopt));
    EXPECT_EQ(Parameters("i", Kind::customerSupport, "s", "h"),
              Parameters("i", Kind::customerSupport, "s", "h"));
}

} // namespace
} // namespace customersupport
