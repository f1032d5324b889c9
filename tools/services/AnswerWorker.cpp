/*
 * Keeps one child process and exchanges lines of JSON with it over a socket pair, one request at a
 * time under the mutex. ask starts the child when pid_ is 0, sends the request and lets readLine
 * collect the answer until the deadline. After any failed exchange the child is stopped, so a late
 * answer can't be taken for the reply to the next request. start and stop don't lock; their
 * callers hold the mutex.
 */
#include "tools/services/AnswerWorker.hpp"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tools {
namespace {

/// The longest reply line read; a worker that writes more is treated as broken.
constexpr std::size_t maximumReplyBytes = 16 * 1024 * 1024;

} // namespace

AnswerWorker::AnswerWorker(std::string interpreter, std::string script,
                           std::chrono::milliseconds timeLimit)
    : interpreter_(std::move(interpreter))
    , script_(std::move(script))
    , timeLimit_(timeLimit) {}

AnswerWorker::~AnswerWorker() {
    const std::scoped_lock lock(mutex_);
    stop();
}

void AnswerWorker::warmUp() {
    const std::scoped_lock lock(mutex_);
    if (pid_ == 0) {
        start();
    }
}

pid_t AnswerWorker::processId() const {
    const std::scoped_lock lock(mutex_);
    return pid_;
}

void AnswerWorker::start() {
    // one socket pair carries both directions; a socket, unlike a pipe, can be written with
    // MSG_NOSIGNAL, so a dead worker never raises SIGPIPE in this process
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        throw std::runtime_error("AnswerWorker: no socket pair");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child gets one socket end as both standard input and output. The copies made by dup2
    // lack the close-on-exec flag, while the original descriptors, which have it, vanish when the
    // interpreter starts.
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    // The list must end with a null pointer; the other entries point into member strings, which
    // outlast the call.
    std::vector<char*> argv{interpreter_.data(), script_.data(), nullptr};
    const int spawned =
        ::posix_spawn(&pid_, interpreter_.c_str(), &actions, nullptr, argv.data(), environ);
    // The child's end is closed in this process whether or not the spawn worked. Were it left
    // open, a read here would not see end of file when the child dies.
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (spawned != 0) {
        ::close(ends[0]);
        // After a failed spawn the value of pid_ can't be relied on, and stop would signal
        // whatever it named.
        pid_ = 0;
        throw std::runtime_error("AnswerWorker: cannot start " + interpreter_);
    }
    // Both names hold the same descriptor, so stop closes it just once.
    toWorker_ = fromWorker_ = ends[0];
    pending_.clear();
}

void AnswerWorker::stop() {
    if (pid_ == 0) {
        return;
    }
    ::close(toWorker_);
    toWorker_ = fromWorker_ = -1;
    ::kill(pid_, SIGKILL);
    // SIGKILL can't be caught or ignored, so the wait is short; without it the child would remain
    // as a zombie.
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = 0;
}

AnswerWorker::Read AnswerWorker::readLine(std::string& line,
                                          std::chrono::steady_clock::time_point deadline) {
    while (true) {
        // Buffered bytes are looked at first, so a line that has already arrived is returned even
        // when the deadline has passed.
        if (const auto end = pending_.find('\n'); end != std::string::npos) {
            line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return Read::line;
        }
        if (pending_.size() > maximumReplyBytes) {
            return Read::broken;
        }
        // Rounded up, so 0.4 ms left becomes a wait of 1 ms; rounding down would give 0 and report
        // the worker late too early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return Read::late;
        }
        pollfd ready{fromWorker_, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
        if (polled == 0 || (polled < 0 && errno == EINTR)) {
            continue; // the loop's check of the time left decides
        }
        char buffer[65536];
        const ssize_t count = polled < 0 ? -1 : ::read(fromWorker_, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // A count of 0 is end of file: the worker has closed its end or exited.
        if (count <= 0) {
            return Read::broken;
        }
        pending_.append(buffer, static_cast<std::size_t>(count));
    }
}

AnswerWorker::Outcome AnswerWorker::ask(const nlohmann::json& request) {
    const std::scoped_lock lock(mutex_);
    if (pid_ == 0) {
        start();
    }
    // Taken after start, so spawning isn't counted, though a fresh worker's own start-up is.
    const auto deadline = std::chrono::steady_clock::now() + timeLimit_;
    // text that is not UTF-8 reaches the worker with replacement characters
    const std::string message =
        request.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // send may take just part of the message, hence the running offset. The dump escapes newlines
    // inside strings, so the one appended is the sole line end.
    std::size_t sent = 0;
    while (sent < message.size()) {
        const ssize_t count =
            ::send(toWorker_, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            stop();
            return Died{};
        }
        sent += static_cast<std::size_t>(count);
    }
    std::string line;
    if (const Read read = readLine(line, deadline); read != Read::line) {
        stop();
        return read == Read::late ? Outcome(TimedOut{}) : Outcome(Died{});
    }
    auto reply = nlohmann::json::parse(line, nullptr, false);
    if (reply.is_discarded()) {
        stop();
        return Died{};
    }
    return reply;
}

} // namespace tools
