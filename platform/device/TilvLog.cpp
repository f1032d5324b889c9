#include "platform/device/TilvLog.hpp"

#include "system/foundation/DateFormatter.hpp"
#include "system/foundation/FileManager.hpp"
#include "system/foundation/Locale.hpp"

#include <fstream>
#include <iostream>
#include <mutex>

namespace tilvane {
namespace {

std::mutex fileMutex;

// The current date and time in the short date and short time styles of the user's locale.
std::string timeStamp() {
    return sys::DateFormatter::shortDateAndTime(sys::Date::now(),
                                                sys::Locale::current().identifier);
}

} // namespace

std::filesystem::path TilvLog::logPath() {
    return sys::FileManager::defaultManager()
               .urls(sys::SearchPathDirectory::cachesDirectory)
               .front() /
           "TilvLog.txt";
}

void TilvLog::log(std::string_view text) {
    if (!TilvLogSettings::isEnabled()) {
        return;
    }
    std::cerr << text << '\n';
    writeToLogFile(timeStamp() + ": " + std::string(text));
}

void TilvLog::writeToLogFile(std::string_view text) {
    const std::lock_guard lock(fileMutex);
    const std::filesystem::path path = logPath();
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (!error && size + text.size() + 1 > maximumFileSize) {
        std::filesystem::rename(path, path.string() + ".1", error);
    }
    std::ofstream file(path, std::ios::binary | std::ios::app);
    file << text << '\n';
}

std::string TilvLog::fullLog() {
    const std::lock_guard lock(fileMutex);
    std::ifstream file(logPath(), std::ios::binary);
    if (!file) {
        return "Empty";
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace tilvane
