/*
 * Holds the logger's fatal path, which logs and then stops the program, and a logger that discards
 * its messages.
 */
#include "libs/foundation/Logger.hpp"

#include "system/runtime/Fatal.hpp"

#include <atomic>
#include <memory>

namespace tamblin {

void Logger::fatal(const std::string& message, const std::optional<std::string>& category,
                   std::source_location caller) const {
    write(message, category, sys::LogType::fault, caller);
    sys::fatal(message, "Tamblin/Logger");
}

Logger Logger::noop(std::string_view, LogLevel level) {
    // Shared because std::function needs copyable closures and an atomic is not copyable; copies
    // of the logger share this cell.
    auto levelCell = std::make_shared<std::atomic<LogLevel>>(level);
    return Logger{
        [](const std::string&, const std::optional<std::string>&, sys::LogType, std::string_view,
           std::string_view, int) {},
        [levelCell](LogLevel newLevel) { levelCell->store(newLevel); },
    };
}

} // namespace tamblin
