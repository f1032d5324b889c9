#include "platform/device/TilvLog.hpp"

#include "system/foundation/DateFormatter.hpp"
#include "system/foundation/FileManager.hpp"
#include "system/foundation/Locale.hpp"
#include "system/foundation/RegularFile.hpp"

#include <cerrno>
#include <fcntl.h>
#include <iostream>
#include <mutex>
#include <unistd.h>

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
    try {
        const auto file =
            sys::openRegularFile(path, O_WRONLY | O_CREAT | O_APPEND, sys::Links::refuse);
        // A failed write leaves the log with what it had: logging never fails the caller.
        (void)sys::writeAll(file->get(), std::string(text) + '\n');
    } catch (const sys::FileError&) {
    }
}

std::string TilvLog::fullLog() {
    const std::lock_guard lock(fileMutex);
    try {
        // Another writer may append past the rotation size before it rotates.
        return sys::readRegularFile(logPath(), 2 * maximumFileSize, sys::Links::refuse)
            .value_or("Empty");
    } catch (const sys::FileError&) {
        return "Empty";
    }
}

} // namespace tilvane
