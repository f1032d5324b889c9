/*
 * Builds a staff menu of four actions over the notification client, and turns a permission and the
 * pending requests into the plain text that two of those actions show in an alert. The closures
 * handed to the menu hold copies of the client and the centre operations, and nothing is asked of
 * the centre until one of them runs. The two text builders work on their arguments alone, so they
 * can be used without a menu.
 */
#include "libs/notifications/Implementation/NotificationSecretMenuItems.hpp"

#include "libs/notifications/Implementation/NotificationConversion.hpp"
#include "system/foundation/UUID.hpp"
#include "system/notifications/UserInfoValue.hpp"

#include <algorithm>

namespace torvusernotifications {
namespace {

using secretmenu::SecretMenu;
using Item = SecretMenu::Item;
using Alert = SecretMenu::Alert;

// Every call makes a fresh UUID, so two items with the same title still differ. The texts are
// captured by value because the closures outlive this call.
Item::Content content(std::string title, std::optional<std::string> emoji = std::nullopt) {
    return Item::Content{sys::UUID().uuidString(), [title] { return title; },
                         [emoji] { return emoji; }, [] { return std::optional<std::string>(); }};
}

Alert alert(std::string title, std::string message) {
    return Alert{std::move(title), std::move(message), {Alert::Action::cancel}, {}};
}

// The client is taken by value so that the coroutine frame owns it across the suspension.
sys::Task<std::optional<Alert>> requestAuthorization(TorvUserNotifications client) {
    try {
        // The live client prompts only while the status is notDetermined, so once the user has
        // decided this action brings up no prompt. The status it answers is dropped.
        co_await client.askUserForNotificationPermission(
            {AuthorizationOption::sound, AuthorizationOption::badge, AuthorizationOption::alert});
    } catch (...) {
        // The menu shows nothing either way.
    }
    co_return std::nullopt;
}

// Reads through the centre operations because the client's own status read answers without the
// options. Nothing read here is passed on to the stored state.
sys::Task<std::optional<Alert>> showAuthorization(CenterOperations operations) {
    const Authorization authorization = co_await operations.authorization();
    co_return alert("Auth Settings", authorizationSettingsText(authorization));
}

sys::Task<std::optional<Alert>> showScheduled(TorvUserNotifications client) {
    const auto requests = co_await client.scheduledNotificationRequests();
    co_return alert("You have " + std::to_string(requests.size()) + " pending notifications",
                    scheduledNotificationsText(requests));
}

sys::Task<std::optional<Alert>> cleanAll(TorvUserNotifications client) {
    client.deleteScheduledNotifications(
        TorvUserNotifications::DeleteScheduledNotificationsParameters::all());
    co_return std::nullopt;
}

sys::Task<std::vector<Item>> actions(TorvUserNotifications client, CenterOperations operations) {
    co_return std::vector<Item>{
        Item::Action{content("Request authorization"), true,
                     [client] { return requestAuthorization(client); }},
        Item::Action{content("Show authorization settings"), true,
                     [operations] { return showAuthorization(operations); }},
        Item::Action{content("Show scheduled notifications"), true,
                     [client] { return showScheduled(client); }},
        Item::Action{content("Clean all scheduled notifications"), true,
                     [client] { return cleanAll(client); }},
    };
}

} // namespace

void registerSecretMenuItems(const TorvUserNotifications& client,
                             const CenterOperations& centerOperations,
                             const SecretMenu& secretMenu) {
    // The copied operations include the `remove` closure that `live` wraps around the delegate, so
    // this registration also keeps the delegate alive.
    secretMenu.registerItems(secretmenu::AccessLevel::vorbin, [client, centerOperations] {
        return std::vector<Item>{
            Item::Menu{content("Local Notifications", "📣"),
                       [client, centerOperations] { return actions(client, centerOperations); }}};
    });
}

std::string authorizationSettingsText(const Authorization& authorization) {
    std::string text =
        "Status: " + std::string(rawValue(authorization.authStatus)) + "\n\nOptions:\n";
    // The separator goes before each option except the first, so two options give "-a\n-b" with no
    // line feed at the end. Without options the text ends after "Options:\n".
    bool first = true;
    for (const AuthorizationOption option : authorization.authOptions) {
        text += (first ? "-" : "\n-") + std::string(rawValue(option));
        first = false;
    }
    return text;
}

std::string scheduledNotificationsText(const TorvUserNotifications::Requests& requests) {
    // Holds the date so that it is worked out once for each request and not at every comparison.
    // The pointer refers into `requests`, which must stay unchanged while the entries are in use.
    struct Entry {
        std::optional<sys::Date> date;
        const Request* request;
    };
    std::vector<Entry> entries;
    for (const auto& [id, request] : requests) {
        entries.push_back({nextTriggerDate(request), &request});
    }
    // A missing date counts as the start of 1970, which puts it ahead of any later date. The
    // stable sort leaves requests with equal dates in the order of the map.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.date.value_or(sys::Date::fromUnix(0)) < b.date.value_or(sys::Date::fromUnix(0));
    });
    std::string text;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const Entry& entry = entries[index];
        const std::string date =
            entry.date ? un::description(un::UserInfoValue{*entry.date}) : "N/A";
        // Each block already ends in a line feed, so the joining one leaves an empty line between
        // two blocks.
        text += (index ? "\n" : "") + ("[" + date + "]\n\t" + entry.request->content.title +
                                       "\n\t" + entry.request->content.body + "\n--------------\n");
    }
    return text;
}

} // namespace torvusernotifications
