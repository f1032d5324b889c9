// The live tracking-consent client: settles each registered tracker's consent from the decisions
// remembered in the analytics user property "privacy_settings" and the strategy, publishes the
// public consent state, calls the decided trackers' callbacks, remembers the decisions, and
// applies what the consent screens save.
#pragma once

#include "libs/analytics/VeskoWitness.hpp"
#include "libs/backend/Interface/Kestrin.hpp"
#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/legal/Implementation/ConsentScreensWiring.hpp"
#include "libs/legal/Implementation/LegalStateStore.hpp"
#include "libs/legal/Implementation/TrackingConsentInternalState.hpp"
#include "libs/legal/Interface/TrackingConsentClient.hpp"
#include "system/foundation/URL.hpp"
#include "system/runtime/ThreadPool.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace torvlegal {

struct LiveTrackingConsentInputs {
    // Main thread; handed to the settings screen.
    std::function<void(const sys::URL&)> openURL;
    // The backend's privacy policy from its cached setup response; none without one.
    std::function<std::optional<sys::URL>()> privacyPolicyURL;
    vesko::VeskoWitness vesko;
    lurkwell::Lurkwell lurkwell;
    std::shared_ptr<TrackingConsentStateManager> stateManager;
    // Hands the public states to the subscribers of `state`.
    std::reference_wrapper<sys::Executor> stateExecutor = sys::globalQueue();
};

// The client and its save operation (which the consent screens are handed).
struct LiveTrackingConsent {
    TrackingConsentClient client;
    SaveTrackingPreferences saveTrackingPreferences;
};

LiveTrackingConsent makeLiveTrackingConsent(LiveTrackingConsentInputs inputs);

// One tracker per registration, in order: accepted or denied as remembered; when nothing is
// remembered for any of them all stay undefined; otherwise each one without a memory is accepted
// when a tracker of its category is accepted (decisions of this loop included), else denied or,
// when asking instead, left undefined.
Trackers settle(const std::vector<TrackingConsentClient::TrackerToRegister>& registrations,
                const std::map<std::string, bool>& remembered,
                TrackingConsentClient::StrategyWhenAddingNewTrackers strategy);

// The list after `preferences`: every tracker denied or accepted, or the named ones set.
Trackers applying(const TrackingPreferences& preferences, Trackers trackers);

// The privacy policy of a setup response: its special settings' URL, when it reads as one.
std::optional<sys::URL> privacyPolicyURL(const std::string& pnURL);

template <class AppSettings>
TrackingConsentClient
liveTrackingConsentClient(std::function<void(const sys::URL&)> openURL,
                          const kestrin::Kestrin<AppSettings>& kestrin,
                          const vesko::VeskoWitness& vesko, const lurkwell::Lurkwell& lurkwell,
                          std::shared_ptr<TrackingConsentStateManager> stateManager,
                          sys::Executor& stateExecutor = sys::globalQueue()) {
    return makeLiveTrackingConsent(
               LiveTrackingConsentInputs{std::move(openURL),
                                         [kestrin]() -> std::optional<sys::URL> {
                                             const auto response = kestrin.cachedSetupResponse();
                                             if (!response) {
                                                 return std::nullopt;
                                             }
                                             return privacyPolicyURL(
                                                 response->settings.specialSettings.pnURL);
                                         },
                                         vesko, lurkwell, std::move(stateManager), stateExecutor})
        .client;
}

} // namespace torvlegal
