// States the libraries keep on disk → their values: the analytics session, user info and
// tracking consent, the notification state and the tracking state (the first byte picks the
// reader). A state that reads must write out and read back.
#include "fuzz/ReadsBack.hpp"
#include "libs/analytics/Sources/Core/Session.hpp"
#include "libs/analytics/Sources/Core/TrackingConsentManager.hpp"
#include "libs/analytics/Sources/Core/UserInfo.hpp"
#include "libs/notifications/Implementation/NotificationState.hpp"
#include "libs/tracking/Implementation/TrackingState.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const auto [reader, input] = fuzzing::pickReader(bytes, size, 5);
    switch (reader) {
    case 0:
        (void)fuzzing::checkReadsBack<vesko::Session>(input);
        break;
    case 1:
        (void)fuzzing::checkReadsBack<vesko::UserInfo>(input);
        break;
    case 2:
        (void)fuzzing::checkReadsBack<vesko::TrackingConsent>(input);
        break;
    case 3:
        (void)fuzzing::checkReadsBack<torvusernotifications::NotificationState>(input);
        break;
    default:
        (void)fuzzing::checkReadsBack<torvusertracking::TrackingState>(input);
        break;
    }
    return 0;
}
