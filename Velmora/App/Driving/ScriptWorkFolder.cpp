#include "Velmora/App/Driving/ScriptWorkFolder.hpp"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <pthread.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace velmora::driving {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view folderPrefix = "velmora-script-";

// The signals that end a run someone stops; SIGUSR2 only wakes the watcher to end it.
sigset_t endingSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGUSR2}) {
        sigaddset(&signals, signal);
    }
    return signals;
}

bool processAlive(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

} // namespace

ScriptWorkFolder::ScriptWorkFolder(const fs::path& temporary)
    : path_(temporary / (std::string(folderPrefix) + std::to_string(::getpid()))) {
    removeAbandoned(temporary);
    fs::create_directories(path_);
}

ScriptWorkFolder::~ScriptWorkFolder() {
    if (watcher_.joinable()) {
        ::pthread_kill(watcher_.native_handle(), SIGUSR2);
        watcher_.join();
    }
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void ScriptWorkFolder::removeOnEndingSignals() {
    const sigset_t signals = endingSignals();
    ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    watcher_ = std::thread([this, signals] {
        int signal = 0;
        if (::sigwait(&signals, &signal) != 0 || signal == SIGUSR2) {
            return;
        }
        std::error_code ignored;
        fs::remove_all(path_, ignored);
        // the signal's own ending: its default action, let through in this thread
        std::signal(signal, SIG_DFL);
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, signal);
        ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
        ::raise(signal);
    });
}

void ScriptWorkFolder::removeAbandoned(const fs::path& temporary) {
    std::error_code error;
    for (fs::directory_iterator entry(temporary, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (!name.starts_with(folderPrefix)) {
            continue;
        }
        const std::string_view digits = std::string_view(name).substr(folderPrefix.size());
        pid_t pid = 0;
        const auto [parsedEnd, failure] =
            std::from_chars(digits.data(), digits.data() + digits.size(), pid);
        if (failure != std::errc() || parsedEnd != digits.data() + digits.size() || pid <= 0 ||
            processAlive(pid) || !entry->is_directory(error)) {
            continue;
        }
        std::error_code ignored;
        fs::remove_all(entry->path(), ignored);
    }
}

} // namespace velmora::driving
