// The tracking-consent set-up the app hands to the legal flow: the trackers to register, the
// strategy for trackers without a decision, and the banner's builder.
#pragma once

#include "libs/legal/Interface/TrackingConsentClient.hpp"

#include <vector>

namespace torvlegal {

struct InAppTrackingConfiguration {
    std::vector<TrackingConsentClient::TrackerToRegister> trackersToRegister;
    TrackingConsentClient::StrategyWhenAddingNewTrackers strategy;
    TrackingConsentClient::UIBuilder uiBuilder;
};

} // namespace torvlegal
