// How the engine side of a web view reaches the main loop: jobs are posted to the loop that was
// current when the web view was made, until the web view closes the link (on the main thread,
// when it goes) or that loop is gone, whichever comes first. Internal to system/web.
#pragma once

#include "system/runtime/MainLoop.hpp"

#include <memory>
#include <mutex>

namespace sys::web::detail {

class MainLink {
public:
    explicit MainLink(const MainLoop& loop)
        : address_(loop.address()) {}

    // Posts `job` to the main loop; drops it once the link is closed or the loop is gone.
    void post(Job job) {
        std::lock_guard lock(mutex_);
        if (address_) {
            address_->post(std::move(job));
        }
    }

    void close() {
        std::lock_guard lock(mutex_);
        address_.reset();
    }

private:
    std::mutex mutex_;
    std::shared_ptr<MainLoopAddress> address_;
};

} // namespace sys::web::detail
