// The logger of the platform modules: a line goes to the system log (the standard error here)
// and, with a time stamp, to "TilvLog.txt" in the caches folder. Off unless switched on.
#pragma once

#include "platform/device/LogSettings.hpp"

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

namespace tilvane {

// The logger's switch, one per process, off at every launch.
class TilvLogSettings : public LogSettings<TilvLogSettings> {};

class TilvLog {
public:
    // The log file grows to this size; then it becomes the one previous file
    // ("TilvLog.txt.1", replacing an older one) and a new file starts.
    static constexpr std::uintmax_t maximumFileSize = 1024 * 1024;

    // When switched on: the text to the system log, and "<time stamp>: <text>" to the file.
    static void log(std::string_view text);
    // Joins the items' descriptions with the separator and logs the result.
    template <class... Items>
    static void log(std::string_view separator, const Items&... items) {
        log(joined(separator, items...));
    }
    // The items' textual descriptions joined with the separator.
    template <class... Items>
    static std::string joined(std::string_view separator, const Items&... items) {
        std::ostringstream text;
        bool first = true;
        ((text << (first ? "" : separator) << items, first = false), ...);
        return text.str();
    }
    // Appends the text and a line feed to the file, whatever the switch says. File errors are
    // ignored; appends are serialised.
    static void writeToLogFile(std::string_view text);
    // The whole file, or "Empty" when it does not exist or cannot be read.
    static std::string fullLog();
    static std::filesystem::path logPath();
};

} // namespace tilvane
