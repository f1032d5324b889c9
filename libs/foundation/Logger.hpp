// The logging handle the libraries pass around: a value of two functions, one that writes a
// message and one that sets the wanted level, with message operations on top.
#pragma once

#include "system/foundation/LogType.hpp"

#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

namespace tamblin {

// No order between the levels is defined.
enum class LogLevel { info, debug, error };

struct Logger {
    using Log = std::function<void(const std::string& message,
                                   const std::optional<std::string>& category, sys::LogType type,
                                   std::string_view file, std::string_view function, int line)>;
    using SetLogLevel = std::function<void(LogLevel)>;

    // Both safe to call from any thread.
    Log _log;
    SetLogLevel _setLogLevel;

    void debug(const std::string& message, const std::optional<std::string>& category = {},
               std::source_location caller = std::source_location::current()) const {
        write(message, category, sys::LogType::debug, caller);
    }
    void info(const std::string& message, const std::optional<std::string>& category = {},
              std::source_location caller = std::source_location::current()) const {
        write(message, category, sys::LogType::info, caller);
    }
    void error(const std::string& message, const std::optional<std::string>& category = {},
               std::source_location caller = std::source_location::current()) const {
        write(message, category, sys::LogType::error, caller);
    }
    // Logs a fault, then stops the program with the message as the reason.
    [[noreturn]] void fatal(const std::string& message,
                            const std::optional<std::string>& category = {},
                            std::source_location caller = std::source_location::current()) const;

    void setLogLevel(LogLevel level) const { _setLogLevel(level); }

    // Discards every message; the level it is given is kept in a cell of its own that nothing
    // reads. The name is accepted and not used.
    static Logger noop(std::string_view name, LogLevel level);

private:
    void write(const std::string& message, const std::optional<std::string>& category,
               sys::LogType type, const std::source_location& caller) const {
        _log(message, category, type, caller.file_name(), caller.function_name(),
             static_cast<int>(caller.line()));
    }
};

} // namespace tamblin
