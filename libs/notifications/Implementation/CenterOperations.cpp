/*
 * Turns the notification centre's callback interface into coroutine tasks and bundles them as a
 * set of function objects. Each asynchronous call is wrapped in a continuation whose promise the
 * centre's callback settles, and the awaiting coroutine then converts the answer into the client's
 * own values. Removal is the exception: it returns no task and calls the centre directly. The
 * centre is held by plain pointer throughout, so it must outlive both the operations and the tasks
 * they start.
 */
#include "libs/notifications/Implementation/CenterOperations.hpp"

#include "libs/notifications/Implementation/NotificationConversion.hpp"
#include "system/runtime/Promise.hpp"

namespace torvusernotifications {
namespace {

using sys::notifications::NotificationCenter;

// Compared with the individual settings only; any other value there counts as not enabled. The
// overall status has its own numbering, in which 2 means something else.
constexpr int enabled = 2;

// Takes the options by value so that they live in the coroutine's frame, where the by-reference
// capture below can still reach them.
sys::Task<> requestAuthorizationOf(NotificationCenter* center,
                                   std::vector<AuthorizationOption> options) {
    co_await sys::withContinuation<void>([&](sys::Promise<void> promise) {
        center->requestAuthorization(unAuthorizationOptions(options),
                                     [promise](bool, std::exception_ptr error) mutable {
                                         if (error) {
                                             promise.reject(error);
                                         } else {
                                             promise.resolve();
                                         }
                                     });
    });
}

// The centre's callback carries no error here, so the promise is only ever resolved.
sys::Task<Authorization> readAuthorization(NotificationCenter* center) {
    const auto settings = co_await sys::withContinuation<un::NotificationSettings>(
        [&](sys::Promise<un::NotificationSettings> promise) {
            center->getNotificationSettings(
                [promise](un::NotificationSettings read) mutable { promise.resolve(read); });
        });
    co_return authorizationFrom(settings);
}

sys::Task<TorvUserNotifications::Requests> readPendingRequests(NotificationCenter* center) {
    const auto pending = co_await sys::withContinuation<std::vector<un::NotificationRequest>>(
        [&](sys::Promise<std::vector<un::NotificationRequest>> promise) {
            center->getPendingNotificationRequests(
                [promise](std::vector<un::NotificationRequest> requests) mutable {
                    promise.resolve(std::move(requests));
                });
        });
    TorvUserNotifications::Requests requests;
    for (const auto& request : pending) {
        Request converted = requestFrom(request);
        // A plain insert would keep the earlier of two requests with the same identifier; this
        // form lets the later one win.
        requests.insert_or_assign(converted.notificationID, std::move(converted));
    }
    co_return requests;
}

// Owning the request in the frame matters twice: it is converted inside the continuation, and its
// identifier is read again after the suspension. The identifier is returned only if the centre
// reported no error, since a rejected promise makes the await throw first.
sys::Task<NotificationID> addRequest(NotificationCenter* center, Request request) {
    co_await sys::withContinuation<void>([&](sys::Promise<void> promise) {
        center->add(unNotificationRequest(request), [promise](std::exception_ptr error) mutable {
            if (error) {
                promise.reject(error);
            } else {
                promise.resolve();
            }
        });
    });
    co_return request.notificationID;
}

} // namespace

// The lambdas are not coroutines themselves; they pass the pointer as an argument to the functions
// above. Arguments are copied into the coroutine frame, so a started task does not depend on the
// function object that created it.
CenterOperations CenterOperations::live(NotificationCenter& center) {
    NotificationCenter* const target = &center;
    return CenterOperations{
        [target](std::vector<AuthorizationOption> options) {
            return requestAuthorizationOf(target, std::move(options));
        },
        [target] { return readAuthorization(target); },
        [target] { return readPendingRequests(target); },
        [target](Request request) { return addRequest(target, std::move(request)); },
        [target](Parameters parameters) {
            // An empty list of identifiers still takes this branch and is passed on as an empty
            // list. Every other kind falls through to removing all pending requests, so a new kind
            // added to the parameters needs its own branch here.
            if (const auto* matching = std::get_if<Parameters::MatchingIDs>(&parameters.kind)) {
                std::vector<std::string> identifiers;
                for (const auto& id : matching->ids) {
                    identifiers.push_back(id.rawValue);
                }
                target->removePendingNotificationRequests(identifiers);
            } else {
                target->removeAllPendingNotificationRequests();
            }
        },
    };
}

// Joins the options with a bitwise or, so order and duplicates have no effect and an empty list
// gives 0. For example, badge and alert give 1 | 4 = 5. An option without a case of its own would
// add no bit.
unsigned unAuthorizationOptions(const std::vector<AuthorizationOption>& options) {
    unsigned bits = 0;
    for (const AuthorizationOption option : options) {
        switch (option) {
        case AuthorizationOption::badge:
            bits |= un::authorizationOption::badge;
            break;
        case AuthorizationOption::sound:
            bits |= un::authorizationOption::sound;
            break;
        case AuthorizationOption::alert:
            bits |= un::authorizationOption::alert;
            break;
        case AuthorizationOption::criticalAlert:
            bits |= un::authorizationOption::criticalAlert;
            break;
        case AuthorizationOption::providesAppNotificationSettings:
            bits |= un::authorizationOption::providesAppNotificationSettings;
            break;
        case AuthorizationOption::provisional:
            bits |= un::authorizationOption::provisional;
            break;
        }
    }
    return bits;
}

// Derives the status and the set of options independently of each other. For example, status 3
// with the badge setting at 2 and the others off gives provisional, with the options badge and
// provisional; status 1 with the same badge setting gives denied but still lists badge.
Authorization authorizationFrom(const un::NotificationSettings& settings) {
    Authorization result;
    switch (settings.authorizationStatus) {
    case 1:
        result.authStatus = AuthorizationStatus::denied;
        break;
    case 2:
    case 4:
        result.authStatus = AuthorizationStatus::authorized;
        break;
    case 3:
        result.authStatus = AuthorizationStatus::provisional;
        break;
    // Covers 0 as well as numbers not listed above, so an unknown status is treated as if the user
    // had not been asked yet.
    default:
        result.authStatus = AuthorizationStatus::notDetermined;
        break;
    }
    const auto add = [&](bool holds, AuthorizationOption option) {
        if (holds) {
            result.authOptions.insert(option);
        }
    };
    add(settings.badgeSetting == enabled, AuthorizationOption::badge);
    add(settings.soundSetting == enabled, AuthorizationOption::sound);
    add(settings.alertSetting == enabled, AuthorizationOption::alert);
    add(settings.criticalAlertSetting == enabled, AuthorizationOption::criticalAlert);
    add(settings.providesAppNotificationSettings,
        AuthorizationOption::providesAppNotificationSettings);
    // Taken from the overall status, as no separate setting is consulted for this option.
    add(settings.authorizationStatus >= 2 && settings.authorizationStatus <= 4,
        AuthorizationOption::provisional);
    return result;
}

} // namespace torvusernotifications
