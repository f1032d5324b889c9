// The consent client's in-memory state: the registered trackers with their consents, and whether
// an acceptance of the legal flow ran in this session.
#pragma once

#include "libs/legal/Interface/TrackerInfo.hpp"

#include <functional>
#include <vector>

namespace torvlegal {

struct TrackingConsentInternalState {
    enum class TrackerConsent { undefined = 0, denied = 1, accepted = 2 };

    // Switches the tracker's service (true: on); any two behaviours compare equal.
    struct TrackerBehaviour {
        std::function<void(bool)> callback;
        friend bool operator==(const TrackerBehaviour&, const TrackerBehaviour&) { return true; }
    };

    struct Tracker {
        TrackerInfo info;
        TrackerBehaviour behaviour;
        TrackerConsent consent = TrackerConsent::undefined;
        friend bool operator==(const Tracker&, const Tracker&) = default;
    };

    std::vector<Tracker> trackers;
    bool hasShownPPAckInCurrentSession = false;

    friend bool operator==(const TrackingConsentInternalState&,
                           const TrackingConsentInternalState&) = default;
};

// True when at least one tracker's consent is still undefined.
bool hasUndefinedConsent(const std::vector<TrackingConsentInternalState::Tracker>& trackers);

} // namespace torvlegal
