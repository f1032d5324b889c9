/*
 * Ties a temporary folder to the process that made it, through the pid in its name. The
 * constructor first clears the folders of processes that are gone, then makes its own, and the
 * destructor removes it. On an ending signal the handler just writes the signal's number to a
 * pipe; a watcher thread reads it, removes the folder and raises the signal again. The pipe
 * belongs to the whole process, so the old handlers must be back before it closes.
 */
#include "Velmora/App/Driving/ScriptWorkFolder.hpp"

#include "system/foundation/TreeRemoval.hpp"

#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace velmora::driving {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view folderPrefix = "velmora-script-";
// `previous_` keeps the old action of each signal at the same index and has three entries, so a
// fourth signal needs a larger array there.
constexpr std::array endingSignals{SIGINT, SIGTERM, SIGHUP};

// The handler's way to the watcher: the signal's number, or 0 to end the watch.
int signalPipe[2] = {-1, -1};

// Removing a tree is not async-signal-safe, while write is. The write can change errno under the
// interrupted code, so errno is put back.
void onEndingSignal(int signal) {
    const int saved = errno;
    (void)!::write(signalPipe[1], &signal, sizeof signal);
    errno = saved;
}

bool processAlive(pid_t pid) {
    // Signal 0 tests the pid without sending anything. EPERM means the process exists but belongs
    // to another user, so ESRCH alone counts as gone.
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
        for (std::size_t index = 0; index < endingSignals.size(); ++index) {
            ::sigaction(endingSignals[index], &previous_[index], nullptr);
        }
        // 0 is no signal's number, so the watcher returns without removing or raising; the join
        // ensures it has stopped reading before the pipe closes.
        const int stop = 0;
        (void)!::write(signalPipe[1], &stop, sizeof stop);
        watcher_.join();
        ::close(signalPipe[0]);
        ::close(signalPipe[1]);
        signalPipe[0] = signalPipe[1] = -1;
    }
    sys::removeTree(path_);
}

void ScriptWorkFolder::removeOnEndingSignals() {
    if (watcher_.joinable() || ::pipe2(signalPipe, O_CLOEXEC) != 0) {
        return;
    }
    watcher_ = std::thread([this] {
        int signal = 0;
        while (::read(signalPipe[0], &signal, sizeof signal) < 0 && errno == EINTR) {
        }
        if (signal == 0) {
            return;
        }
        sys::removeTree(path_);
        // then the signal's own ending
        std::signal(signal, SIG_DFL);
        ::raise(signal);
    });
    for (std::size_t index = 0; index < endingSignals.size(); ++index) {
        struct sigaction action{};
        ::sigaction(endingSignals[index], nullptr, &previous_[index]);
        // a signal the process was started ignoring (a shell's background job) stays ignored
        if (previous_[index].sa_handler == SIG_IGN) {
            continue;
        }
        action.sa_handler = onEndingSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(endingSignals[index], &action, nullptr);
    }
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
        // The digits must fill the rest of the name: "velmora-script-12x" stops at the x and is
        // kept. A pid of 0 or less is refused because kill would take it for a process group.
        if (failure != std::errc() || parsedEnd != digits.data() + digits.size() || pid <= 0 ||
            processAlive(pid) || !entry->is_directory(error)) {
            continue;
        }
        sys::removeTree(entry->path());
    }
}

} // namespace velmora::driving
