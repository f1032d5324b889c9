// The answer service's computer algebra process: AnswerWorker.py run by Debian's Python, which
// reads one JSON request per line on its standard input and writes one JSON reply per line. The
// worker is started by `warmUp` or the first request, given a time limit per request, and
// started again with the next request after it died or ran over its limit.
#pragma once

#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/types.h>
#include <variant>

namespace tools {

class AnswerWorker {
public:
    struct TimedOut {};
    struct Died {};
    using Outcome = std::variant<nlohmann::json, TimedOut, Died>;

    /// `interpreter` runs `script`; each request may take up to `timeLimit`.
    AnswerWorker(std::string interpreter, std::string script, std::chrono::milliseconds timeLimit);
    ~AnswerWorker();

    AnswerWorker(const AnswerWorker&) = delete;
    AnswerWorker& operator=(const AnswerWorker&) = delete;

    /// Sends `request` and waits for its reply. A worker that passes the time limit is killed
    /// (`TimedOut`); one that ends or answers something that is not JSON is reaped (`Died`).
    /// Either way the next request starts a fresh worker. Requests run one at a time.
    Outcome ask(const nlohmann::json& request);

    /// Starts the worker now, so that its start-up (Python importing SymPy) overlaps other
    /// work instead of delaying the first request.
    void warmUp();

    /// The worker's process id, or 0 when none runs (for tests that end it).
    pid_t processId() const;

private:
    void start();
    void stop();
    enum class Read { line, late, broken };
    Read readLine(std::string& line, std::chrono::steady_clock::time_point deadline);

    std::string interpreter_;
    std::string script_;
    std::chrono::milliseconds timeLimit_;
    mutable std::mutex mutex_;
    pid_t pid_ = 0;
    int toWorker_ = -1;
    int fromWorker_ = -1;
    std::string pending_; ///< bytes read past the last full line
};

} // namespace tools
