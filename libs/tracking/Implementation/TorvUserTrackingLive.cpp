/*
 * Builds the client out of the system's authorisation, the state manager and the attribution.
 * Below system version 14 it answers with constants and creates none of them. Otherwise live()
 * loads the stored state, queues a status refresh, starts the launch attribution and returns two
 * closures that share the manager. Reading the status queues another refresh; requesting it
 * prompts only while the system reports notDetermined, then queues the answer and, if it is
 * authorized, starts a further attribution.
 */
#include "libs/tracking/Implementation/TorvUserTrackingLive.hpp"

#include "system/foundation/OperatingSystemVersion.hpp"
#include "system/privacy/TrackingAuthorization.hpp"
#include "system/runtime/Promise.hpp"

namespace torvusertracking {
namespace {

using sys::privacy::TrackingAuthorization;
using Manager = std::shared_ptr<TrackingStateManager>;

sys::Task<AuthorizationStatus> answer(AuthorizationStatus status) {
    co_return status;
}

// Used from 14.0 up to, but not including, 14.3: it ends at once, so no token is requested, no
// event sent and the flag stays as it was.
sys::Task<> nothing(ASAAttribution::Trigger) {
    co_return;
}

// Holds its own copy of the attribution, because the task goes on after startAttribution has
// returned.
sys::Task<> attributeIgnoringErrors(ASAAttribution attribution, ASAAttribution::Trigger trigger) {
    try {
        co_await attribution.updateAndTrackToken(trigger);
    } catch (...) {
        // Reported as a failed operation by the attribution itself.
    }
}

void startAttribution(const ASAAttribution& attribution, ASAAttribution::Trigger trigger) {
    TrackingStateManager::spawnUpdate(attributeIgnoringErrors(attribution, trigger));
}

AuthorizationStatus systemStatus() {
    return authorizationStatusFrom(TrackingAuthorization::shared().status());
}

sys::Task<AuthorizationStatus> requestAuthorization(Manager manager, vesko::VeskoWitness vesko,
                                                    ASAAttribution attribution) {
    const AuthorizationStatus current = systemStatus();
    // A decided status returns before the popup event, so neither the event nor a system request
    // is made for it.
    if (current != AuthorizationStatus::notDetermined) {
        co_return current;
    }
    vesko._trackUserAction("tracking_popup_shown", {});
    // The coroutine stays suspended until the system's callback resolves the promise with the raw
    // status.
    const auto raw = co_await sys::withContinuation<TrackingAuthorization::RawStatus>(
        [](sys::Promise<TrackingAuthorization::RawStatus> promise) {
            TrackingAuthorization::shared().request(
                [promise](TrackingAuthorization::RawStatus status) mutable {
                    promise.resolve(status);
                });
        });
    const AuthorizationStatus result = authorizationStatusFrom(raw);
    // Only queued, as is the attribution below: the caller can get its answer before the change
    // has been reported or saved.
    manager->updateAuthorizationStatus(result);
    if (result == AuthorizationStatus::authorized) {
        startAttribution(attribution, ASAAttribution::Trigger::afterTrackingAuthorized);
    }
    co_return result;
}

} // namespace

AuthorizationStatus authorizationStatusFrom(std::uint32_t rawStatus) {
    switch (rawStatus) {
    case 0:
        return AuthorizationStatus::notDetermined;
    case 1:
        return AuthorizationStatus::restricted;
    case 3:
        return AuthorizationStatus::authorized;
    // Takes 2 and every number above 3, so an unknown status is never read as permission: 9 gives
    // denied.
    default:
        return AuthorizationStatus::denied;
    }
}

TorvUserTracking live(const StatePersistence& persistence, vesko::VeskoWitness vesko,
                      const lurkwell::Lurkwell& lurkwell, ASAAttribution::TokenSource tokenSource) {
    const lurkwell::Lurkwell pulled = lurkwell.pullback(std::vector<std::string>{"user_tracking"});
    if (!sys::isOperatingSystemAtLeast(14)) {
        return TorvUserTracking{[] { return AuthorizationStatus::authorized; },
                                [] { return answer(AuthorizationStatus::authorized); }};
    }
    const auto storage = userTrackingStorage(persistence, pulled);
    // Starts from the state the last run saved, so the first refresh compares against that. It
    // must exist before the attribution, which keeps it for the token flag.
    const Manager manager =
        std::make_shared<TrackingStateManager>(vesko, pulled, storage, getState(storage, pulled));
    const ASAAttribution attribution =
        sys::isOperatingSystemAtLeast(14, 3)
            ? ASAAttribution::live(std::move(tokenSource), vesko,
                                   pulled.pullback(std::vector<std::string>{"asa_attribution"}),
                                   manager)
            : ASAAttribution{nothing};
    // Catches a change made between launches: with denied stored and the system now at authorized,
    // this reports and saves the change.
    manager->updateAuthorizationStatus(systemStatus());
    startAttribution(attribution, ASAAttribution::Trigger::appStartUp);
    return TorvUserTracking{
        [manager] {
            // The answer is the system's current status, not the stored one, so it is right even
            // while the queued update is waiting.
            const AuthorizationStatus status = systemStatus();
            manager->updateAuthorizationStatus(status);
            return status;
        },
        [manager, vesko, attribution] { return requestAuthorization(manager, vesko, attribution); },
    };
}

} // namespace torvusertracking
