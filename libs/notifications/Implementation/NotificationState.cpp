/*
 * Stores the permission as raw texts under two keys, the options as a list, and reads it back the
 * same way.
 */
#include "libs/notifications/Implementation/NotificationState.hpp"

namespace torvusernotifications {

NotificationState::NotificationState(const sys::Decoder& decoder)
    : authorizationStatus(
          decoder.decode<RawCoded<AuthorizationStatus>>("authorizationStatus").value) {
    // Inserting into a set merges repeats, so a list naming one option twice decodes to a single
    // entry.
    for (const auto& option :
         decoder.decode<std::vector<RawCoded<AuthorizationOption>>>("authorizationOptions")) {
        authorizationOptions.insert(option.value);
    }
}

void NotificationState::encode(sys::Encoder& encoder) const {
    encoder.encode("authorizationStatus", RawCoded(authorizationStatus));
    // The set is ordered, so equal permissions encode to the same list.
    std::vector<RawCoded<AuthorizationOption>> options(authorizationOptions.begin(),
                                                       authorizationOptions.end());
    encoder.encode("authorizationOptions", options);
}

} // namespace torvusernotifications
