// The diagnostics library's own debug log. Its lines are named at fixed points of the library
// and carry no behaviour; they go nowhere.
#pragma once

#include "libs/foundation/Logger.hpp"

namespace lurkwell {

const tamblin::Logger& debugLog();

} // namespace lurkwell
