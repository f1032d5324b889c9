#include "platform/device/TilvLog.hpp"

#include "system/foundation/FileManager.hpp"
#include "system/foundation/Locale.hpp"

#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <unicode/datefmt.h>
#include <unicode/unistr.h>

namespace tilvane {
namespace {

std::mutex fileMutex;

// The current date and time in the short date and short time styles of the user's locale.
std::string timeStamp() {
    const std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
        icu::DateFormat::kShort, icu::DateFormat::kShort,
        icu::Locale(sys::Locale::current().identifier.c_str())));
    if (!format) {
        return {};
    }
    icu::UnicodeString text;
    format->format(static_cast<UDate>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count()),
                   text);
    std::string result;
    text.toUTF8String(result);
    return result;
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
