/*
 * Tests the interface types without the real client: how identifiers and enumerations are coded,
 * how copied contents share user info, and how the two placeholder clients behave. Values go
 * through the JSON coder to fix their external form, including the inputs that must be rejected.
 * Client operations return tasks, which a helper drives to completion on a loop of its own.
 */
#include "libs/notifications/Interface/TorvUserNotificationsDependency.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"
#include "system/foundation/OperatingSystemVersion.hpp"
#include "system/notifications/NotificationCenter.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/sdk/dependencies/IssueReporting.hpp"

#include <gtest/gtest.h>

namespace torvusernotifications {
namespace {

// Blocks until the task is done and then returns its result; an exception from the task comes out
// of get, which the EXPECT_THROW check on scheduling relies on. The loop is declared first so that
// it outlives the handle.
template <class T>
T run(sys::Task<T> task) {
    sys::TestMainLoop loop;
    auto handle = sys::spawn(loop, std::move(task));
    loop.runUntil([&] { return handle.isDone(); });
    return handle.get();
}

std::string encoded(const auto& value) {
    return sys::JSONEncoder().encodeToString(value);
}

TEST(NotificationValues, IdentifiersCodeAsTheirTextAndActionTestsNameTheSystemActions) {
    EXPECT_EQ(NotificationID(""), NotificationID(""));
    EXPECT_EQ(encoded(NotificationID("")), R"("")");
    EXPECT_EQ(sys::JSONDecoder().decode<NotificationID>(R"("n-1")"), NotificationID("n-1"));
    // An identifier is coded as bare text, so an object with a rawValue field must not decode.
    EXPECT_THROW(sys::JSONDecoder().decode<NotificationID>(R"({"rawValue":"n"})"),
                 sys::DecodingError);

    const ActionID opened(sys::notifications::defaultActionIdentifier);
    const ActionID dismissed(sys::notifications::dismissActionIdentifier);
    EXPECT_TRUE(opened.isDefaultAction());
    EXPECT_FALSE(opened.isDismissAction());
    EXPECT_TRUE(dismissed.isDismissAction());
    EXPECT_FALSE(dismissed.isDefaultAction());
    // An identifier of the app's own matches neither system action.
    EXPECT_FALSE(ActionID("reply").isDefaultAction() || ActionID("reply").isDismissAction());
}

TEST(NotificationValues, EnumerationsCodeAsTheirCaseNamesOnly) {
    EXPECT_EQ(authorizationOptionFromRawValue("criticalAlert"), AuthorizationOption::criticalAlert);
    EXPECT_EQ(authorizationOptionFromRawValue("critical_alert"), std::nullopt);
    // RawCoded deduces its enumeration from the argument; the quotes in the expected text come
    // from JSON.
    EXPECT_EQ(encoded(RawCoded(AuthorizationStatus::provisional)), R"("provisional")");
    using Status = RawCoded<AuthorizationStatus>;
    EXPECT_EQ(sys::JSONDecoder().decode<Status>(R"("denied")").value, AuthorizationStatus::denied);
    // The number and the object fail because they are not text. "Denied" is text but fails the
    // case-sensitive lookup.
    for (const char* bad : {"1", R"({"denied":{}})", R"("Denied")"}) {
        EXPECT_THROW(sys::JSONDecoder().decode<Status>(bad), sys::DecodingError) << bad;
    }
}

TEST(NotificationValues, ListAndBannerNeedSystemFourteen) {
    // The system version is global state, so it is saved here and put back at the end for the
    // tests that follow. A failed EXPECT comparison does not leave the test, so the restore still
    // runs.
    const auto before = sys::OperatingSystemVersion::current();
    using Options = std::vector<RawCoded<PresentationOption>>;
    sys::OperatingSystemVersion::setCurrent({13, 7, 0});
    // "alert" is valid on 13.7, but the one unavailable "banner" makes the whole array fail.
    EXPECT_THROW(sys::JSONDecoder().decode<Options>(R"(["alert","banner"])"), sys::DecodingError);
    sys::OperatingSystemVersion::setCurrent({14, 0, 0});
    EXPECT_EQ(sys::JSONDecoder().decode<Options>(R"(["banner"])").at(0).value,
              PresentationOption::banner);
    sys::OperatingSystemVersion::setCurrent(before);
}

TEST(NotificationValues, CopiesOfAContentShareTheUserInfo) {
    // The box starts with one entry, "a". Writing "b" through the original makes the copy report
    // two, and the write compiles on a const content because only the pointer is const.
    const Content content("Title", "Body", std::nullopt, {}, {{"a", {std::int64_t{1}}}});
    const Content copy = content;
    content.userInfo->write([](UserInfo& map) { map["b"] = {std::string("two")}; });
    EXPECT_EQ(copy.currentUserInfo().size(), 2u);
}

TEST(NotificationClients, NoopAnswersPlaceholdersAndKeepsNothing) {
    const auto client = TorvUserNotificationsKey::previewValue();
    EXPECT_EQ(run(client.askUserForNotificationPermission({})), AuthorizationStatus::notDetermined);
    const Request request(NotificationID("x"), Content("t", "b", std::nullopt, {}, {}),
                          Trigger::instantaneous());
    // The answer is the empty identifier, not the "x" that was passed in, and the pending list
    // checked next stays empty.
    EXPECT_EQ(run(client.scheduleLocalNotification(request)), NotificationID(""));
    EXPECT_TRUE(run(client.scheduledNotificationRequests()).empty());
    EXPECT_EQ(run(client.authorizationStatus()), AuthorizationStatus::notDetermined);
}

TEST(NotificationClients, FailingReportsEachOperationUnderItsOwnName) {
    // No reporter is passed to failing below, so the default one is used, and this recorder is
    // expected to hold its reports in the end.
    sys::sdk::IssueRecorder recorder;
    // Supplies only the status operation. The inner lambda captures nothing, so its coroutine
    // needs no closure data once the temporary lambda is gone.
    const auto client = TorvUserNotifications::failing([] {
        return
            []() -> sys::Task<AuthorizationStatus> { co_return AuthorizationStatus::authorized; }();
    });
    EXPECT_EQ(run(client.authorizationStatus()), AuthorizationStatus::authorized);
    EXPECT_TRUE(run(client.scheduledNotificationRequests()).empty());
    const Request request(NotificationID("x"), Content("t", "b", std::nullopt, {}, {}),
                          Trigger::instantaneous());
    // The report is made by the call itself; the exception appears only when run fetches the
    // task's result.
    EXPECT_THROW(run(client.scheduleLocalNotification(request)), UnimplementedCallError);
    // Deletion returns no task, so it reports at once and needs no run.
    client.deleteScheduledNotifications(
        TorvUserNotifications::DeleteScheduledNotificationsParameters::all());
    // Issues are listed in call order. The status operation is missing because a supplied
    // operation replaces the reporting one.
    EXPECT_EQ(recorder.issues(),
              (std::vector<std::string>{"TorvUserNotifications.fetchScheduledNotificationRequests",
                                        "TorvUserNotifications.scheduleLocalNotification",
                                        "TorvUserNotifications.deleteScheduledNotifications"}));
}

} // namespace
} // namespace torvusernotifications
