/*
 * Checks the four actions that notifications add to the secret menu, without showing any
 * interface. actions() registers the items with a menu that captures the provider, calls it, and
 * unpacks the single root menu into its actions in display order. The tests then run an action by
 * its index and look either at the alert it returns or at the calls made on a stubbed client. The
 * client's functions have to be replaced before actions() is called, since the items are built
 * from the client passed in.
 */
#include "libs/notifications/Implementation/NotificationSecretMenuItems.hpp"
#include "system/runtime/MainLoop.hpp"

#include <gtest/gtest.h>

namespace torvusernotifications {
namespace {

namespace un = sys::notifications;
using secretmenu::SecretMenu;

// 2024-03-10 12:00:00 UTC.
const sys::Date noon = sys::Date::fromUnix(1710072000);

// Resets the shared centre on both sides of a test and fixes its clock, because the firing dates
// in the expected text are counted from noon.
struct SecretMenuItemsTest : ::testing::Test {
    SecretMenuItemsTest() {
        center.reset();
        center.setCurrentDate(noon);
    }
    ~SecretMenuItemsTest() override { center.reset(); }

    // Pumps the loop until the task is done, then returns its result or rethrows its exception.
    template <class T>
    T run(sys::Task<T> task) {
        auto handle = sys::spawn(loop, std::move(task));
        loop.runUntil([&] { return handle.isDone(); });
        return handle.get();
    }

    // The four actions of the registered menu.
    std::vector<SecretMenu::Item::Action> actions(const TorvUserNotifications& client) {
        // Filled by the replaced _registerItems during registration. If registration skipped the
        // menu, calling the empty function would throw and fail the test.
        std::function<std::vector<SecretMenu::Item>()> provider;
        SecretMenu menu = SecretMenu::noop();
        menu._registerItems = [&](secretmenu::AccessLevel level, const auto& items) {
            EXPECT_EQ(level, secretmenu::AccessLevel::vorbin);
            provider = items;
        };
        registerSecretMenuItems(client, CenterOperations::live(center), menu);
        const auto items = provider();
        // at(0) and std::get throw if the list is empty or the first item is not a menu, so a
        // changed structure fails here and not in a later check.
        const auto& root = std::get<SecretMenu::Item::Menu>(*items.at(0).payload);
        EXPECT_EQ(root.content.displayTitle(), "📣 Local Notifications");
        std::vector<SecretMenu::Item::Action> found;
        for (const auto& item : run(root.items())) {
            found.push_back(std::get<SecretMenu::Item::Action>(*item.payload));
        }
        return found;
    }

    sys::TestMainLoop loop;
    un::NotificationCenter& center = un::NotificationCenter::current();
};

TEST_F(SecretMenuItemsTest, ShowsThePermissionAndThePendingRequestsByFiringDate) {
    center.setSettings({1, 1, 1, 1, 1, false});
    auto client = TorvUserNotifications::noop();
    client.scheduledNotificationRequests = []() -> sys::Task<TorvUserNotifications::Requests> {
        TorvUserNotifications::Requests requests;
        const auto add = [&](std::string id, Trigger trigger) {
            requests.insert_or_assign(NotificationID(id),
                                      Request(NotificationID(id),
                                              Content("T" + id, "B" + id, std::nullopt, {}, {}),
                                              std::move(trigger)));
        };
        // Neither the order of insertion nor the alphabetical order of the IDs matches the
        // expected text, so only sorting by firing date can pass.
        add("later", Trigger::timeInterval(120));
        add("now", Trigger::instantaneous());
        add("soon", Trigger::timeInterval(60));
        co_return requests;
    };
    const auto found = actions(client);
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[1].content.titleProvider(), "Show authorization settings");

    const auto settings = run(found[1].action());
    EXPECT_EQ(settings->title, "Auth Settings");
    // With nothing enabled, the options heading stays and no lines follow it.
    EXPECT_EQ(settings->message, "Status: denied\n\nOptions:\n");

    const auto pending = run(found[2].action());
    EXPECT_EQ(pending->title, "You have 3 pending notifications");
    // An instantaneous request has no firing date, so it shows N/A and comes first. The others
    // fire 60 and 120 seconds after noon, at 12:01:00 and 12:02:00. A blank line separates
    // entries, but none follows the last.
    EXPECT_EQ(pending->message,
              "[N/A]\n\tTnow\n\tBnow\n--------------\n\n"
              "[2024-03-10 12:01:00 +0000]\n\tTsoon\n\tBsoon\n--------------\n\n"
              "[2024-03-10 12:02:00 +0000]\n\tTlater\n\tBlater\n--------------\n");
    EXPECT_EQ(pending->actions.size(), 1u);

    EXPECT_EQ(authorizationSettingsText({AuthorizationStatus::authorized,
                                         {AuthorizationOption::badge, AuthorizationOption::alert}}),
              "Status: authorized\n\nOptions:\n-badge\n-alert");
}

TEST_F(SecretMenuItemsTest, RequestingAndCleaningGoThroughTheClient) {
    center.setAuthorizationAnswer(2);
    std::vector<std::string> calls;
    auto client = TorvUserNotifications::noop();
    // The stubs write to calls by reference, so calls is declared before the client and outlives
    // it and the actions.
    client._askUserForNotificationPermission =
        [&](std::vector<AuthorizationOption> options) -> sys::Task<AuthorizationStatus> {
        calls.push_back("ask " + std::to_string(options.size()));
        co_return AuthorizationStatus::denied;
    };
    client._deleteScheduledNotifications =
        [&](TorvUserNotifications::DeleteScheduledNotificationsParameters parameters) {
            calls.push_back(std::holds_alternative<
                                TorvUserNotifications::DeleteScheduledNotificationsParameters::All>(
                                parameters.kind)
                                ? "delete all"
                                : "delete some");
        };
    const auto found = actions(client);
    // An empty result means the action has no alert to show afterwards.
    EXPECT_EQ(run(found[0].action()), std::nullopt);
    EXPECT_EQ(run(found[3].action()), std::nullopt);
    // The first action asks for three options and the last deletes with the All kind, not with a
    // list of IDs.
    EXPECT_EQ(calls, (std::vector<std::string>{"ask 3", "delete all"}));
}

} // namespace
} // namespace torvusernotifications
