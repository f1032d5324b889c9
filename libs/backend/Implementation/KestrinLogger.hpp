// The backend client's console logger: a no-op logger of level error, made once, so its texts
// are never printed.
#pragma once

#include "libs/foundation/Logger.hpp"

namespace kestrin {

const tamblin::Logger& kestrinLogger();

// Passes a new level to the client's logger (which only keeps it).
void setLogLevel(tamblin::LogLevel level);

} // namespace kestrin
