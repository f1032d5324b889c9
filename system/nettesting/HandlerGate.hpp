// Holds a loopback server's handler until the test opens the gate, so that a request stays under
// way for as long as the test needs.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace sys::net::testing {

/// A handler calls wait(); it returns once the test calls open(), or after five seconds, so a
/// test that fails before opening never holds the server's stop forever.
class HandlerGate {
public:
    void wait() {
        std::unique_lock lock(mutex_);
        opened_.wait_for(lock, std::chrono::seconds(5), [this] { return open_; });
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

} // namespace sys::net::testing
