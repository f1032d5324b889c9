/*
 * Reads and writes the tracking state as two keyed members, with the status passing through
 * CodedAuthorizationStatus both ways. The key strings in the constructor and in encode must stay
 * equal, or saved states no longer load.
 */
#include "libs/tracking/Implementation/TrackingState.hpp"

namespace torvusertracking {

TrackingState::TrackingState(const sys::Decoder& decoder)
    : authorizationStatus(decoder.decode<CodedAuthorizationStatus>("authorizationStatus").value)
    , hasReceivedASAAttributionToken(decoder.decode<bool>("hasReceivedASAAttributionToken")) {}

void TrackingState::encode(sys::Encoder& encoder) const {
    encoder.encode("authorizationStatus", CodedAuthorizationStatus(authorizationStatus));
    encoder.encode("hasReceivedASAAttributionToken", hasReceivedASAAttributionToken);
}

} // namespace torvusertracking
