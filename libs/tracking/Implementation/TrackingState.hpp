// The tracking permission last seen and whether the launch-time search-ads event has been sent,
// kept across launches.
#pragma once

#include "libs/tracking/Interface/TorvUserTracking.hpp"

namespace torvusertracking {

struct TrackingState {
    AuthorizationStatus authorizationStatus = AuthorizationStatus::notDetermined;
    bool hasReceivedASAAttributionToken = false;

    TrackingState() = default;
    TrackingState(AuthorizationStatus status, bool hasReceivedToken)
        : authorizationStatus(status)
        , hasReceivedASAAttributionToken(hasReceivedToken) {}
    // {"authorizationStatus": <coded status>, "hasReceivedASAAttributionToken": <bool>}, both
    // required.
    explicit TrackingState(const sys::Decoder& decoder);
    void encode(sys::Encoder& encoder) const;

    friend bool operator==(const TrackingState&, const TrackingState&) = default;
};

} // namespace torvusertracking
