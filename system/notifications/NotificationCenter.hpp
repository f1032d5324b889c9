// Stands for the platform's user-notification centre: authorisation and its settings, pending
// requests whose triggers fire on the main loop's clock, delivered notifications and the
// delegate that is told about them. Tests script the user's answers and drive the deliveries.
#pragma once

#include "system/foundation/Date.hpp"
#include "system/notifications/NotificationRequest.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/Timer.hpp"

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sys::notifications {

// Authorisation option bits.
namespace authorizationOption {
inline constexpr unsigned badge = 1;
inline constexpr unsigned sound = 2;
inline constexpr unsigned alert = 4;
inline constexpr unsigned criticalAlert = 16;
inline constexpr unsigned providesAppNotificationSettings = 32;
inline constexpr unsigned provisional = 64;
} // namespace authorizationOption

// Presentation option bits of a notification shown while the app is in the foreground.
namespace presentationOption {
inline constexpr unsigned badge = 1;
inline constexpr unsigned sound = 2;
inline constexpr unsigned alert = 4;
inline constexpr unsigned list = 8;
inline constexpr unsigned banner = 16;
} // namespace presentationOption

struct NotificationSettings {
    // 0 not determined, 1 denied, 2 authorized, 3 provisional, 4 ephemeral.
    int authorizationStatus = 0;
    // 0 not supported, 1 disabled, 2 enabled.
    int badgeSetting = 0;
    int soundSetting = 0;
    int alertSetting = 0;
    int criticalAlertSetting = 0;
    bool providesAppNotificationSettings = false;
};

struct DeliveredNotification {
    NotificationRequest request;
    Date date;
    // What the delegate answered for a delivery in the foreground; none when it was not asked
    // or has not answered yet.
    std::optional<unsigned> presentationOptions;
};

class NotificationCenter;

// The centre's delegate. The centre holds it weakly.
class NotificationCenterDelegate {
public:
    virtual ~NotificationCenterDelegate() = default;
    virtual void willPresent(NotificationCenter& center, const DeliveredNotification& notification,
                             std::function<void(unsigned options)> completion) = 0;
    virtual void didReceive(NotificationCenter& center, const DeliveredNotification& notification,
                            const std::string& actionIdentifier,
                            std::function<void()> completion) = 0;
    virtual void openSettings(NotificationCenter& center,
                              const std::optional<DeliveredNotification>& notification) = 0;
};

// The action identifiers of a response that opened the notification or dismissed it.
inline constexpr const char* defaultActionIdentifier =
    "com.apple.UNNotificationDefaultActionIdentifier";
inline constexpr const char* dismissActionIdentifier =
    "com.apple.UNNotificationDismissActionIdentifier";

// Completions run on the calling thread before the call returns; triggers fire and delegate
// calls run on the main loop, by the clock of the loop that was current when the request was
// added. Every operation may be called from any thread.
class NotificationCenter {
public:
    // The process's centre.
    static NotificationCenter& current();

    // Shows the prompt while the status is not determined: the status becomes the scripted
    // answer and, when granted, the asked options become enabled. Then completes with whether
    // notifications are allowed, or with the scripted error (which changes nothing).
    void requestAuthorization(unsigned options,
                              const std::function<void(bool granted, std::exception_ptr)>& done);
    void getNotificationSettings(const std::function<void(NotificationSettings)>& done) const;
    // Keeps the request (replacing one with the same identifier) and arms its trigger; a request
    // without trigger is delivered at once. Fails with the scripted error instead.
    void add(NotificationRequest request, const std::function<void(std::exception_ptr)>& done);
    void getPendingNotificationRequests(
        const std::function<void(std::vector<NotificationRequest>)>& done) const;
    void removePendingNotificationRequests(const std::vector<std::string>& identifiers);
    void removeAllPendingNotificationRequests();
    std::vector<DeliveredNotification> deliveredNotifications() const;
    void removeAllDeliveredNotifications();

    std::shared_ptr<NotificationCenterDelegate> delegate() const;
    void setDelegate(const std::weak_ptr<NotificationCenterDelegate>& delegate);
    // Calls `changed` on the setting thread after every setDelegate, until the answered
    // observation is destroyed.
    std::shared_ptr<void> observeDelegate(std::function<void()> changed);

    // The centre's clock: the date set last, moved on by the main loop's clock since then
    // (the system's date until one is set).
    Date currentDate() const;
    std::string timeZone() const;
    // When the trigger would fire next if it were armed now.
    std::optional<Date> nextTriggerDate(const NotificationTrigger& trigger) const;

    // Scripting and inspection for tests.
    void reset();
    void setCurrentDate(Date date);
    void setTimeZone(std::string timeZone);
    void setAuthorizationAnswer(int status);
    void setSettings(const NotificationSettings& settings);
    void failNextAuthorizationRequest(std::exception_ptr error);
    void failNextAdd(std::exception_ptr error);
    void setApplicationInForeground(bool inForeground);
    std::vector<unsigned> authorizationRequests() const;
    int promptCount() const;
    // The user answers a delivered notification; false when none has that identifier.
    bool respond(const std::string& identifier, const std::string& actionIdentifier,
                 std::function<void()> completion = {});
    // The system asks the app to show its notification settings, from a delivered notification
    // or from none.
    void requestSettings(const std::optional<std::string>& identifier);

private:
    struct Pending {
        NotificationRequest request;
        Timer timer;
    };

    void arm(const std::string& identifier, const NotificationTrigger& trigger, MainLoop& loop);
    void fire(const std::string& identifier, MainLoop& loop);
    void deliver(NotificationRequest request);
    std::optional<DeliveredNotification> delivered(const std::string& identifier) const;

    mutable std::mutex mutex_;
    NotificationSettings settings_;
    int answer_ = 2;
    std::exception_ptr authorizationError_;
    std::exception_ptr addError_;
    std::vector<unsigned> authorizationRequests_;
    int prompts_ = 0;
    std::map<std::string, Pending> pending_;
    std::vector<DeliveredNotification> delivered_;
    std::weak_ptr<NotificationCenterDelegate> delegate_;
    std::map<std::uint64_t, std::function<void()>> delegateObservers_;
    std::uint64_t nextObserver_ = 0;
    std::optional<Date> dateSet_;
    MainLoop::TimePoint loopTimeAtDateSet_{};
    std::string timeZone_ = "UTC";
    bool inForeground_ = true;
};

} // namespace sys::notifications
