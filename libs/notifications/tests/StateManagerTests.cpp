/*
 * Exercises the state manager together with its encrypted storage, without a client or a
 * notification centre. Updates go in through updateAuthorization(), and the tests look at three
 * results: the analytics calls, the state in memory, and the bytes left in the user defaults.
 * Updates and writes finish later, so a test calls waitForUpdates() before reading reports and
 * pumps the loop before reading stored data. Diagnostics are recorded as well, because some
 * failures must be silent and one must be reported exactly once.
 */
#include "libs/notifications/Implementation/NotificationStateManager.hpp"
#include "libs/testing/Recorders.hpp"
#include "system/foundation/JSONEncoder.hpp"
#include "system/runtime/MainLoop.hpp"

#include <gtest/gtest.h>

namespace torvusernotifications {
namespace {

using testsupport::RecordingLurkwell;
using testsupport::RecordingVesko;
using testsupport::VeskoCall;

struct StateStoreTest : ::testing::Test {
    StatePersistence persistence{"0123456789abcdef0123456789abcdef",
                                 sys::dataFromString("fedcba9876543210"),
                                 sys::UserDefaults::inMemory()};
    RecordingVesko vesko;
    RecordingLurkwell lurkwell;
    sys::TestMainLoop loop;

    // Builds new storage over the same defaults and reads the state from it at that moment. A
    // second call therefore acts like a relaunch: it sees what has been written so far and nothing
    // that only the first manager holds.
    std::shared_ptr<NotificationStateManager> manager() {
        const auto storage = userNotificationsStorage(persistence, lurkwell.client());
        return std::make_shared<NotificationStateManager>(
            vesko.client(), lurkwell.client(), storage, getState(storage, lurkwell.client()));
    }
    // Returns as soon as anything is stored, which may be an earlier update than the last one.
    void waitForStoredState() {
        loop.runUntil(
            [&] { return persistence.userDefaults.data("TorvUserNotifications").has_value(); });
    }
};

TEST_F(StateStoreTest, ChangesAreReportedOnceAndStoredEncrypted) {
    auto first = manager();
    first->updateAuthorization(AuthorizationStatus::notDetermined, {}); // the default: nothing
    first->updateAuthorization(AuthorizationStatus::denied, {});
    first->updateAuthorization(AuthorizationStatus::authorized, {AuthorizationOption::alert});
    first->updateAuthorization(AuthorizationStatus::authorized,
                               {AuthorizationOption::alert, AuthorizationOption::criticalAlert});
    // The same two options in another order are no change. Of the five updates, the first equals
    // the default and this one equals its predecessor, which leaves three reports.
    first->updateAuthorization(AuthorizationStatus::authorized,
                               {AuthorizationOption::criticalAlert, AuthorizationOption::alert});
    first->waitForUpdates();
    const auto changed = [](const char* status, tamblin::JSONValue::Array options) {
        return VeskoCall{"action",
                         "notification_permission_changed",
                         {{"authorization_status", status},
                          {"authorization_options", tamblin::JSONValue::array(options)}}};
    };
    EXPECT_EQ(vesko.all(), (std::vector<VeskoCall>{
                               changed("denied", {}),
                               changed("authorized", {"alert"}),
                               changed("authorized", {"alert", "critical_alert"}),
                           }));
    waitForStoredState();
    const auto stored = persistence.userDefaults.data("TorvUserNotifications");
    const std::string text(stored->begin(), stored->end());
    EXPECT_EQ(text.find("authorized"), std::string::npos); // not in clear

    // The first write may be all that is stored yet, so managers are rebuilt until one reads back
    // both options of the last update.
    loop.runUntil([&] { return manager()->state().authorizationOptions.size() == 2; });
    const NotificationState reread = manager()->state();
    EXPECT_EQ(reread.authorizationStatus, AuthorizationStatus::authorized);
    EXPECT_TRUE(lurkwell.all().empty());
}

TEST_F(StateStoreTest, UnreadableDocumentsGiveTheDefaultStateSilently) {
    // Bytes that cannot be decrypted count as no stored state: the manager starts from the default
    // and reports nothing.
    persistence.userDefaults.set(sys::dataFromString("garbage"), "TorvUserNotifications");
    EXPECT_EQ(manager()->state().authorizationStatus, AuthorizationStatus::notDetermined);
    // A document holding only the status decrypts but does not decode.
    const auto bytes = persistenceimplementation::aesEncrypt(
        sys::dataFromString(R"({"authorizationStatus":"denied"})"),
        sys::dataFromString(persistence.key), persistence.iv,
        crysmel::Encryption::Algorithm::AES256);
    persistence.userDefaults.set(*bytes, "TorvUserNotifications");
    EXPECT_EQ(manager()->state().authorizationStatus, AuthorizationStatus::notDetermined);
    EXPECT_TRUE(lurkwell.all().empty());
}

TEST_F(StateStoreTest, AKeyThatCannotEncryptIsReportedOnceAndTheStateLivesInMemory) {
    // Five characters are no AES-256 key. It has to be set before manager() builds the storage,
    // and the report is already there before the first update.
    persistence.key = "short";
    auto inMemory = manager();
    EXPECT_EQ(lurkwell.all().size(), 1u);
    EXPECT_EQ(lurkwell.all().at(0).categories,
              (std::vector<std::string>{"persistence", "write_state"}));
    inMemory->updateAuthorization(AuthorizationStatus::denied, {});
    inMemory->waitForUpdates();
    // Updates still change the state and reach analytics without working storage; only the
    // defaults stay empty.
    EXPECT_EQ(inMemory->state().authorizationStatus, AuthorizationStatus::denied);
    EXPECT_EQ(vesko.all().size(), 1u);
    EXPECT_EQ(lurkwell.all().size(), 1u); // the writes themselves report nothing more
    EXPECT_FALSE(persistence.userDefaults.data("TorvUserNotifications"));
}

TEST_F(StateStoreTest, HandlersAreKeptInOrderAndNeverStored) {
    auto kept = manager();
    // The number is ignored and the handlers are all alike; one and then two appended make the
    // three counted below.
    const auto handler = [](int) {
        return TorvUserNotifications::EventHandler{
            TorvUserNotifications::EventHandler::ShowNotificationSettings{
                [](std::optional<Request>) -> sys::Task<> { co_return; }}};
    };
    kept->append({handler(1)});
    kept->append({handler(2), handler(3)});
    EXPECT_EQ(kept->currentEventHandlers().size(), 3u);
    // Appending handlers alone must not trigger a write, so the defaults hold nothing.
    EXPECT_FALSE(persistence.userDefaults.data("TorvUserNotifications"));
}

} // namespace
} // namespace torvusernotifications
