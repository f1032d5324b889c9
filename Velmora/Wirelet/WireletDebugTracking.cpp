/*
 * Builds one info-level debug event, in which the source is the part the caller varies, and passes
 * it to the given tracker.
 */
#include "Velmora/Wirelet/WireletDebugTracking.hpp"

#include "Velmora/Shared/ProductName.hpp"

namespace velmora {

void trackCustomTriggerSource(const lurkwell::Lurkwell& lurkwell, const std::string& source) {
    // The file, function and line arguments are fixed text, not this code's own position.
    lurkwell.track(lurkwell::DebugEvent(
                       lurkwell::DebugEvent::Severity::info, {"wirelet", "evaluate_custom_trigger"},
                       std::string(productName) + " is evaluating a custom trigger.", std::nullopt,
                       {{"source", tamblin::JSONValue(source)}}),
                   "Velmora/Wirelet/Wirelet+DebugTracking", "trackCustomTriggerSource(source:)",
                   17);
}

} // namespace velmora
