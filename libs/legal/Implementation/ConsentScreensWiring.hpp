// Builds the consent banner and the privacy settings screen for the live consent client, anew on
// every call, from the client's parts. Main thread only; they present nothing.
#pragma once

#include "libs/analytics/VeskoWitness.hpp"
#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/legal/Implementation/LegalStateStore.hpp"
#include "libs/legal/Implementation/TrackingConsentInternalState.hpp"
#include "libs/legal/Interface/TrackingConsentClient.hpp"
#include "system/foundation/URL.hpp"
#include "system/runtime/Task.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace torvlegal {

using SaveTrackingPreferences = std::function<sys::Task<>(TrackingPreferences)>;
using DismissScreen = std::function<void(TrackingConsentClient::ViewControllerPointer)>;

// The client's parts the screens use.
struct ConsentScreensInputs {
    SaveTrackingPreferences saveTrackingPreferences;
    std::function<void(const sys::URL&)> openURL;
    // The backend's privacy policy, read afresh for every screen.
    std::function<std::optional<sys::URL>()> privacyPolicyURL;
    vesko::VeskoWitness vesko;
    lurkwell::Lurkwell lurkwell;
    std::shared_ptr<TrackingConsentStateManager> stateManager;
};

// A new banner screen for `uiBuilder`; its customize button opens a settings screen built with
// the same builder.
TrackingConsentClient::ViewControllerPointer
makeBannerScreen(const TrackingConsentClient::UIBuilder& uiBuilder,
                 const ConsentScreensInputs& inputs);

// A new privacy settings screen over the consent state's current trackers; it calls
// `didTapDismiss` with itself when it is to be taken away.
TrackingConsentClient::ViewControllerPointer
makeSettingsScreen(const TrackingConsentClient::UIBuilder& uiBuilder,
                   const ConsentScreensInputs& inputs, DismissScreen didTapDismiss);

// The screen shown for the privacy settings while no consent set-up is known (before the first
// `start`, and by the inert client): the settings title and description and a close button that
// calls `didTapDismiss`, in the library's default look.
TrackingConsentClient::ViewControllerPointer
makeConsentInformationScreen(DismissScreen didTapDismiss);

} // namespace torvlegal
