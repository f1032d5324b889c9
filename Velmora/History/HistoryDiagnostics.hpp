// The diagnostic event of a history that cannot read its records.
#pragma once

#include "libs/diagnostics/Lurkwell.hpp"

#include <string>

namespace velmora {

/// An error event under "history" / "database_unavailable" naming why the records database did
/// not open; the screen then shows an empty history.
void trackHistoryDatabaseUnavailable(const lurkwell::Lurkwell& lurkwell, const std::string& reason);

} // namespace velmora
