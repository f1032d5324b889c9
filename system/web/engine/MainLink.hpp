// How the engine side of a web view reaches the main loop: jobs are posted to the loop that was
// current when the web view was made, until the web view closes the link (on the main thread,
// before that loop can end). Internal to system/web.
#pragma once

#include "system/runtime/MainLoop.hpp"

#include <mutex>

namespace sys::web::detail {

class MainLink {
public:
    explicit MainLink(MainLoop& loop)
        : loop_(&loop) {}

    // Posts `job` to the main loop; drops it once the link is closed.
    void post(Job job) {
        std::lock_guard lock(mutex_);
        if (loop_) {
            loop_->post(std::move(job));
        }
    }

    void close() {
        std::lock_guard lock(mutex_);
        loop_ = nullptr;
    }

private:
    std::mutex mutex_;
    MainLoop* loop_;
};

} // namespace sys::web::detail
