/*
 * Reports a history database that did not open as an error event, with a fixed message and the
 * caller's reason in a field of its own.
 */
#include "Velmora/History/HistoryDiagnostics.hpp"

namespace velmora {

void trackHistoryDatabaseUnavailable(const lurkwell::Lurkwell& lurkwell,
                                     const std::string& reason) {
    // The event gives the history screen's `init()` as its origin, not this function.
    lurkwell.track(lurkwell::DebugEvent(lurkwell::DebugEvent::Severity::error,
                                        {"history", "database_unavailable"},
                                        "The history's records database cannot be opened.",
                                        std::nullopt, {{"reason", tamblin::JSONValue(reason)}}),
                   "Velmora/History/HistoryViewController", "init()", 1);
}

} // namespace velmora
