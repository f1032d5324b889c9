/*
 * Builds one shared logger on first use, thread-safely, and lets its level be changed through a
 * const reference.
 */
#include "libs/backend/Implementation/KestrinLogger.hpp"

namespace kestrin {

const tamblin::Logger& kestrinLogger() {
    static const tamblin::Logger logger =
        tamblin::Logger::noop("Kestrin", tamblin::LogLevel::error);
    return logger;
}

void setLogLevel(tamblin::LogLevel level) {
    kestrinLogger().setLogLevel(level);
}

} // namespace kestrin
