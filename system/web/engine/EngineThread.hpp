// The one thread on which GTK and the web engine live: it runs GTK's main loop, and every call
// into the engine is handed to it as a job. Internal to system/web.
#pragma once

#include "system/runtime/Job.hpp"

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

typedef struct _WebKitWebContext WebKitWebContext;

namespace sys::web::detail {

class EngineThread {
public:
    // The process's engine thread, started on first use; the first call waits until GTK is up.
    // Without a display the program stops with a message saying to run it under xvfb-run.
    static EngineThread& shared();

    // Why the engine cannot run in this process (no display), or nothing when it runs; starts
    // the thread on first use like `shared`, but never stops the program.
    static std::optional<std::string> unavailableReason();

    // Runs `job` on the engine thread after the jobs posted before it; callable from any
    // thread, including the engine thread itself.
    void post(Job job);

    // The engine's context: ephemeral (nothing is written to disk), with the read-access
    // folders' scheme registered. Engine thread only.
    WebKitWebContext* context() const { return context_; }

private:
    EngineThread();
    static EngineThread& started();
    void run(std::promise<std::string>& started);
    void drain();
    // Drops the jobs not yet run and parks the thread inside GTK's loop, so that neither a job
    // nor the engine runs while the process exits and the libraries under the engine close the
    // display. The thread is not ended: its own clean-up would race the exit's.
    void stop();

    std::thread thread_;
    WebKitWebContext* context_ = nullptr;
    std::mutex mutex_;
    std::deque<Job> jobs_;
    bool drainScheduled_ = false;
    bool stopping_ = false;
    bool parked_ = false;
    std::condition_variable parkedChanged_;
    std::string startError_;
};

} // namespace sys::web::detail
