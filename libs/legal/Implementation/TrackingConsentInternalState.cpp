#include "libs/legal/Implementation/TrackingConsentInternalState.hpp"

#include <algorithm>

namespace torvlegal {

bool hasUndefinedConsent(const std::vector<TrackingConsentInternalState::Tracker>& trackers) {
    return std::ranges::any_of(trackers, [](const TrackingConsentInternalState::Tracker& tracker) {
        return tracker.consent == TrackingConsentInternalState::TrackerConsent::undefined;
    });
}

} // namespace torvlegal
