/*
 * Reports one named consent event to the analytics client and then to the diagnostics client.
 */
#include "libs/legal/Implementation/ConsentEvents.hpp"

namespace torvlegal {

void trackConsentEvent(const std::string& name, const vesko::VeskoWitness& vesko,
                       const lurkwell::Lurkwell& lurkwell, std::source_location location) {
    vesko._trackUserAction(name, {});
    // The default location is evaluated where trackConsentEvent is called, so the diagnostics
    // event points at the caller.
    lurkwell.track(lurkwell::DebugEvent(lurkwell::DebugEvent::Severity::info, {name}, std::nullopt,
                                        std::nullopt, {}),
                   location.file_name(), location.function_name(), location.line());
}

} // namespace torvlegal
