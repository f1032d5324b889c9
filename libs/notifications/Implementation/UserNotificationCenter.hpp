// The system centre's delegate: turns foreground deliveries, the user's answers and settings
// requests into the client's values and hands them on; with `setAndMaintain` it makes itself the
// centre's delegate and keeps it so.
#pragma once

#include "libs/foundation/JSONValue.hpp"
#include "libs/notifications/Interface/TorvUserNotifications.hpp"
#include "system/notifications/NotificationCenter.hpp"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace torvusernotifications {

enum class DelegateStrategy { setAndMaintain, doNotSet };

class UserNotificationCenter : public sys::notifications::NotificationCenterDelegate,
                               public std::enable_shared_from_this<UserNotificationCenter> {
public:
    using WillPresent = std::function<void(
        Request, std::function<void(std::vector<PresentationOption>)> completion)>;
    using DidReceive = std::function<void(Response, std::function<void()> completion)>;
    using OpenSettings = std::function<void(std::optional<Request>)>;

    // How many times one turn of the main loop may put this object back as the delegate; past
    // that, another maintainer is left in place until the next turn.
    static constexpr int maximumResetsPerTurn = 8;

    static std::shared_ptr<UserNotificationCenter> make(WillPresent willPresent,
                                                        DidReceive didReceive,
                                                        OpenSettings openSettings,
                                                        DelegateStrategy delegateStrategy);

    sys::notifications::NotificationCenter& center() const { return center_; }

    void willPresent(sys::notifications::NotificationCenter& center,
                     const sys::notifications::DeliveredNotification& notification,
                     std::function<void(unsigned)> completion) override;
    void didReceive(sys::notifications::NotificationCenter& center,
                    const sys::notifications::DeliveredNotification& notification,
                    const std::string& actionIdentifier, std::function<void()> completion) override;
    void openSettings(
        sys::notifications::NotificationCenter& center,
        const std::optional<sys::notifications::DeliveredNotification>& notification) override;

    UserNotificationCenter(WillPresent willPresent, DidReceive didReceive,
                           OpenSettings openSettings);

private:
    void maintainDelegate();

    std::shared_ptr<void> token_;
    WillPresent willPresent_;
    DidReceive didReceive_;
    OpenSettings openSettings_;
    sys::notifications::NotificationCenter& center_;
    std::atomic<int> resetsThisTurn_{0};
};

// The presentation option bits; `list` and `banner` on a system older than 14.0 stop the
// program ("list is only available starting iOS 14.0").
unsigned unNotificationPresentationOption(const std::vector<PresentationOption>& options);

// The user info as analytics values: text keys as they are, other keys as their description;
// texts, integers, numbers and Booleans unchanged, maps converted the same way, lists of such
// values unchanged, anything else as its description.
tamblin::JSONValue::Object veskoUserInfo(const UserInfo& userInfo);

} // namespace torvusernotifications
