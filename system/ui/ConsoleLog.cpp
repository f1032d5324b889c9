/*
 * Prints messages to the standard error and keeps them in a process-wide list guarded by one
 * mutex.
 */
#include "system/ui/ConsoleLog.hpp"

#include <cstdio>
#include <mutex>

namespace sys::ui {
namespace {

std::mutex& logMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<std::string>& messages() {
    static std::vector<std::string> kept;
    return kept;
}

} // namespace

void consoleLog(std::string message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::lock_guard lock(logMutex());
    messages().push_back(std::move(message));
}

// Copies under the lock, so the caller's list is unaffected by later messages or a clear.
std::vector<std::string> consoleMessages() {
    std::lock_guard lock(logMutex());
    return messages();
}

void clearConsoleMessages() {
    std::lock_guard lock(logMutex());
    messages().clear();
}

} // namespace sys::ui
