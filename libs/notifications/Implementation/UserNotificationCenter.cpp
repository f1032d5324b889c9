/*
 * Receives the system centre's delegate calls, converts their notifications into the client's
 * values and passes them to three closures, taking the completions back to the main thread. If
 * asked to hold the delegate's place, it also observes the centre and puts itself back when a
 * delegate of another type appears, within a limit for each turn of the main loop. The remaining
 * functions turn presentation options into system bits and user info into analytics values, going
 * down into nested maps by recursion.
 */
#include "libs/notifications/Implementation/UserNotificationCenter.hpp"

#include "libs/foundation/Logger.hpp"
#include "libs/foundation/MainThread.hpp"
#include "libs/notifications/Implementation/NotificationConversion.hpp"
#include "system/foundation/OperatingSystemVersion.hpp"
#include "system/runtime/MainLoop.hpp"

namespace torvusernotifications {
namespace {

std::optional<tamblin::JSONValue> analyticsValue(const un::UserInfoValue& value);

// Tries the direct conversion first, then a map, then the description. A list [1, "a"] stays a
// list, but [1, {a map}] becomes one text describing the whole list, because maps are converted
// only as values of a map and not as elements of a list.
tamblin::JSONValue convert(const un::UserInfoValue& value) {
    if (auto converted = analyticsValue(value)) {
        return std::move(*converted);
    }
    if (const auto* map = std::get_if<un::UserInfo>(&value.value)) {
        return tamblin::JSONValue::object(veskoUserInfo(*map));
    }
    return tamblin::JSONValue(un::description(value));
}

// The value when it already is an analytics value.
std::optional<tamblin::JSONValue> analyticsValue(const un::UserInfoValue& value) {
    if (const auto* text = std::get_if<std::string>(&value.value)) {
        return tamblin::JSONValue(*text);
    }
    if (const auto* number = std::get_if<std::int64_t>(&value.value)) {
        return tamblin::JSONValue::int_(*number);
    }
    if (const auto* number = std::get_if<double>(&value.value)) {
        return tamblin::JSONValue::double_(*number);
    }
    if (const auto* flag = std::get_if<bool>(&value.value)) {
        return tamblin::JSONValue::bool_(*flag);
    }
    if (const auto* list = std::get_if<un::UserInfoValue::List>(&value.value)) {
        tamblin::JSONValue::Array elements;
        for (const auto& element : *list) {
            auto converted = analyticsValue(element);
            // One element that cannot be converted rejects the whole list, and a rejected inner
            // list rejects the outer one too. An empty list passes as an empty array.
            if (!converted) {
                return std::nullopt;
            }
            elements.push_back(std::move(*converted));
        }
        return tamblin::JSONValue::array(std::move(elements));
    }
    // Maps end up here as well; `convert` deals with them itself.
    return std::nullopt;
}

} // namespace

// The object has to be owned by a shared_ptr, since both the centre and the observer refer to it
// weakly. With `doNotSet` the centre's delegate is left untouched and nothing is observed.
std::shared_ptr<UserNotificationCenter>
UserNotificationCenter::make(WillPresent willPresent, DidReceive didReceive,
                             OpenSettings openSettings, DelegateStrategy delegateStrategy) {
    auto object = std::make_shared<UserNotificationCenter>(
        std::move(willPresent), std::move(didReceive), std::move(openSettings));
    if (delegateStrategy == DelegateStrategy::doNotSet) {
        return object;
    }
    object->center_.setDelegate(object);
    // The object owns the token of this observation, so a strong capture could form a cycle that
    // keeps the object from ever being freed.
    const std::weak_ptr<UserNotificationCenter> weak = object;
    object->token_ = object->center_.observeDelegate([weak] {
        if (const auto self = weak.lock()) {
            self->maintainDelegate();
        }
    });
    return object;
}

UserNotificationCenter::UserNotificationCenter(WillPresent willPresent, DidReceive didReceive,
                                               OpenSettings openSettings)
    : willPresent_(std::move(willPresent))
    , didReceive_(std::move(didReceive))
    , openSettings_(std::move(openSettings))
    , center_(sys::notifications::NotificationCenter::current()) {}

void UserNotificationCenter::maintainDelegate() {
    // Any UserNotificationCenter in place is accepted, not just this one, so two instances do not
    // push each other out. An empty delegate fails the cast and is replaced like a foreign one.
    if (std::dynamic_pointer_cast<UserNotificationCenter>(center_.delegate())) {
        return;
    }
    // fetch_add gives the count before the addition, so only the first reset after a clearing sees
    // 0 and posts the job that clears it again. Later ones in the same turn just count.
    if (resetsThisTurn_.fetch_add(1) == 0) {
        sys::mainLoop().post([weak = weak_from_this()] {
            if (const auto self = weak.lock()) {
                self->resetsThisTurn_ = 0;
            }
        });
    }
    // With a maximum of 8, the first eight calls read 1 to 8 and go on, and the ninth reads 9 and
    // gives way. Without the limit, two objects that each restore themselves at every change could
    // alternate for ever.
    if (resetsThisTurn_.load() > maximumResetsPerTurn) {
        return;
    }
    center_.setDelegate(weak_from_this());
}

void UserNotificationCenter::willPresent(sys::notifications::NotificationCenter&,
                                         const sys::notifications::DeliveredNotification& delivered,
                                         std::function<void(unsigned)> completion) {
    // The closure may answer later and from another thread, so the system's completion is copied
    // into the callback. The options are turned into bits on the main thread, just before that
    // completion is called.
    willPresent_(requestFrom(delivered.request), [completion](
                                                     std::vector<PresentationOption> options) {
        tamblin::runOnMainThread([&] { completion(unNotificationPresentationOption(options)); });
    });
}

void UserNotificationCenter::didReceive(sys::notifications::NotificationCenter&,
                                        const sys::notifications::DeliveredNotification& delivered,
                                        const std::string& actionIdentifier,
                                        std::function<void()> completion) {
    // The completion goes back through the main thread for the same reason as in willPresent.
    didReceive_(Response(requestFrom(delivered.request), ActionID(actionIdentifier)),
                [completion] { tamblin::runOnMainThread([&] { completion(); }); });
}

void UserNotificationCenter::openSettings(
    sys::notifications::NotificationCenter&,
    const std::optional<sys::notifications::DeliveredNotification>& delivered) {
    // Stays empty when the system names no notification, so the receiver can tell the two cases
    // apart.
    std::optional<Request> request;
    if (delivered) {
        request = requestFrom(delivered->request);
    }
    openSettings_(std::move(request));
}

// The bits are combined with OR, so order and repeats make no difference: badge, sound, badge
// gives the same as badge, sound. An empty list gives 0.
unsigned unNotificationPresentationOption(const std::vector<PresentationOption>& options) {
    unsigned bits = 0;
    for (const PresentationOption option : options) {
        switch (option) {
        case PresentationOption::badge:
            bits |= un::presentationOption::badge;
            break;
        case PresentationOption::sound:
            bits |= un::presentationOption::sound;
            break;
        case PresentationOption::alert:
            bits |= un::presentationOption::alert;
            break;
        case PresentationOption::list:
        case PresentationOption::banner:
            // `list` and `banner` share this check, which runs before their bit is used; `alert`
            // has no such condition.
            if (!sys::isOperatingSystemAtLeast(14)) {
                tamblin::Logger::noop("UserNotifications", tamblin::LogLevel::error)
                    .fatal(std::string(rawValue(option)) + " is only available starting iOS 14.0");
            }
            // Both cases arrive here, so the option is told apart once more to pick its bit.
            bits |= option == PresentationOption::list ? un::presentationOption::list
                                                       : un::presentationOption::banner;
            break;
        }
    }
    return bits;
}

// Calls `convert` for each value, which calls back here for nested maps. Keys whose descriptions
// are equal fall on one entry, and the later one in the order of iteration replaces the earlier.
tamblin::JSONValue::Object veskoUserInfo(const UserInfo& userInfo) {
    tamblin::JSONValue::Object converted;
    for (const auto& [key, value] : userInfo) {
        converted[un::description(key)] = convert(value);
    }
    return converted;
}

} // namespace torvusernotifications
