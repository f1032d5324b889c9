// The diagnostic record made before a screen asks the web app to evaluate a custom trigger.
#pragma once

#include "libs/diagnostics/Lurkwell.hpp"

#include <string>

namespace velmora {

// An info event "wirelet" / "evaluate_custom_trigger" naming the product and the source.
void trackCustomTriggerSource(const lurkwell::Lurkwell& lurkwell, const std::string& source);

} // namespace velmora
