/*
 * Builds the library's single no-op logger on first use and shares it afterwards.
 */
#include "libs/diagnostics/DebugLog.hpp"

namespace lurkwell {

const tamblin::Logger& debugLog() {
    static const tamblin::Logger logger =
        tamblin::Logger::noop("Lurkwell", tamblin::LogLevel::error);
    return logger;
}

} // namespace lurkwell
