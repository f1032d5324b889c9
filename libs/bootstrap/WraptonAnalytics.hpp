// The analytics bundle of the bootstrap: the analytics-events client, the diagnostics client
// and the standard app analytics built on both.
#pragma once

#include "libs/analytics/VeskoWitness.hpp"
#include "libs/bootstrap/Utilities.hpp"
#include "libs/diagnostics/Lurkwell.hpp"

namespace wrapton {

struct WraptonAnalytics {
    vesko::VeskoWitness vesko;
    lurkwell::Lurkwell lurkwell;
    Utilities utilities;
};

} // namespace wrapton
