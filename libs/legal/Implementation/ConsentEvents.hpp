// How the consent banner and the privacy settings screen report an event: a user action without
// parameters to the analytics client, then an info event holding the name alone to the
// diagnostics client.
#pragma once

#include "libs/analytics/VeskoWitness.hpp"
#include "libs/diagnostics/Lurkwell.hpp"

#include <source_location>
#include <string>

namespace torvlegal {

void trackConsentEvent(const std::string& name, const vesko::VeskoWitness& vesko,
                       const lurkwell::Lurkwell& lurkwell,
                       std::source_location location = std::source_location::current());

} // namespace torvlegal
