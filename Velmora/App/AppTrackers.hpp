// What the app hands to the legal library's consent set-up: the thirteen trackers, each with the
// behaviour that passes the user's consent on to its service, the strategy for undecided
// trackers and the consent screens' style.
#pragma once

#include "libs/analytics/VeskoWitness.hpp"
#include "libs/legal/Interface/InAppTrackingConfiguration.hpp"
#include "system/runtime/Executor.hpp"
#include "system/sdk/adnetworks/AdNetworkPrivacy.hpp"
#include "system/sdk/appservices/AppServices.hpp"

namespace velmora {

struct TrackerServices {
    vesko::VeskoWitness vesko;
    sys::sdk::AppServices* appServices = nullptr;
    sys::sdk::AdNetworkPrivacy* adNetworks = nullptr;
    // Where AppLovin's consent is set (a global queue of user-initiated quality of service).
    sys::Executor* userInitiatedQueue = nullptr;
};

torvlegal::InAppTrackingConfiguration makeInAppTrackingConfiguration(TrackerServices services);

// The consent banner's and privacy settings' look: the app's dark palette with its blue, the
// library's fonts, the bundle's banner picture "inAppTrackingBanner" and close picture
// "inAppTrackingClose" (id "id"; a missing one stops the app), and every named style the
// default of those.
torvlegal::TrackingConsentStyle makeTrackingConsentStyle();

} // namespace velmora
