// The live user-tracking client, built once by the bootstrap: the system's tracking
// authorisation, the stored permission and the search-ads attribution.
#pragma once

#include "libs/analytics/VeskoWitness.hpp"
#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/tracking/Implementation/ASAAttribution/ASAAttribution.hpp"
#include "libs/tracking/Implementation/TrackingStateManager.hpp"
#include "libs/tracking/Interface/TorvUserTracking.hpp"

namespace torvusertracking {

// The system's raw status: 0 notDetermined, 1 restricted, 2 denied, 3 authorized, 4 or more
// denied.
AuthorizationStatus authorizationStatusFrom(std::uint32_t rawStatus);

// On a system older than 14.0 both operations answer authorized and nothing is stored or sent.
// Otherwise the status is refreshed at launch and the attribution starts, with the token source
// on 14.3 and later (`tokenSource` when given, the system's otherwise).
TorvUserTracking live(const StatePersistence& persistence, vesko::VeskoWitness vesko,
                      const lurkwell::Lurkwell& lurkwell,
                      ASAAttribution::TokenSource tokenSource = ASAAttribution::liveTokenSource());

} // namespace torvusertracking
