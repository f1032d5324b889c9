#include "system/web/engine/EngineThread.hpp"

#include "system/runtime/Fatal.hpp"
#include "system/runtime/JobFailure.hpp"
#include "system/web/engine/FolderScheme.hpp"

#include <chrono>
#include <cstdlib>
#include <utility>
#include <webkit2/webkit2.h>

namespace sys::web::detail {

EngineThread& EngineThread::started() {
    // Never destroyed: the thread runs GTK until the process exits, when `stop` ends it.
    static EngineThread* const thread = [] {
        auto* made = new EngineThread();
        if (made->startError_.empty()) {
            // Registered after the engine's libraries set up their own exit work, so it runs
            // before theirs: no job of the engine meets a display that is being closed.
            std::atexit([] { started().stop(); });
        }
        return made;
    }();
    return *thread;
}

EngineThread& EngineThread::shared() {
    EngineThread& thread = started();
    if (!thread.startError_.empty()) {
        sys::fatal(thread.startError_);
    }
    return thread;
}

std::optional<std::string> EngineThread::unavailableReason() {
    const EngineThread& thread = started();
    return thread.startError_.empty() ? std::nullopt : std::optional(thread.startError_);
}

EngineThread::EngineThread() {
    // No accessibility bridge: an offscreen window has no reader, and the bridge would open a
    // session bus connection of its own. Set before the thread starts; a value given stays.
    ::setenv("NO_AT_BRIDGE", "1", 0);
    std::promise<std::string> started;
    auto failure = started.get_future();
    thread_ = std::thread([this, started = std::move(started)]() mutable { run(started); });
    startError_ = failure.get();
}

void EngineThread::run(std::promise<std::string>& started) {
    if (!gtk_init_check(nullptr, nullptr)) {
        const char* display = std::getenv("DISPLAY");
        started.set_value(std::string("The web view could not open a display (DISPLAY=") +
                          (display ? display : "unset") + "); run the program under xvfb-run -a");
        return;
    }
    context_ = webkit_web_context_new_ephemeral();
    FolderScheme::registerOn(context_);
    started.set_value({});
    gtk_main();
}

void EngineThread::post(Job job) {
    std::lock_guard lock(mutex_);
    if (stopping_) {
        return;
    }
    jobs_.push_back(std::move(job));
    if (drainScheduled_) {
        return;
    }
    drainScheduled_ = true;
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer self) -> gboolean {
            static_cast<EngineThread*>(self)->drain();
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
}

void EngineThread::drain() {
    std::deque<Job> jobs;
    {
        std::lock_guard lock(mutex_);
        jobs.swap(jobs_);
        drainScheduled_ = false;
    }
    for (Job& job : jobs) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                return;
            }
        }
        // an exception must not unwind through GTK's C frames
        runReportingFailure("web engine thread", job);
    }
}

void EngineThread::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    if (thread_.get_id() == std::this_thread::get_id()) {
        return;
    }
    g_idle_add_full(
        G_PRIORITY_HIGH,
        [](gpointer self) -> gboolean {
            auto* thread = static_cast<EngineThread*>(self);
            std::unique_lock lock(thread->mutex_);
            thread->parked_ = true;
            thread->parkedChanged_.notify_all();
            // Parked until the process is gone.
            thread->parkedChanged_.wait(lock, [] { return false; });
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
    // A job busy past this bound is left to the process's end rather than holding the exit.
    std::unique_lock lock(mutex_);
    parkedChanged_.wait_for(lock, std::chrono::seconds(2), [this] { return parked_; });
}

} // namespace sys::web::detail
