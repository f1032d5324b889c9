// Stands for the network traffic inspector kit: one shared instance that records while started,
// has a shake gesture that opens it, and shows its own screen (here: counted). Safe from any
// thread.
#pragma once

#include <atomic>

namespace sys::sdk {

class NetworkInspector {
public:
    static NetworkInspector& shared();

    void setShakeGestureEnabled(bool enabled) { shakeGestureEnabled_ = enabled; }
    bool isShakeGestureEnabled() const { return shakeGestureEnabled_; }
    void start() { started_ = true; }
    void stop() { started_ = false; }
    bool isStarted() const { return started_; }
    // Main thread: presents the inspector's screen.
    void show() { ++timesShown_; }
    int timesShown() const { return timesShown_; }

private:
    std::atomic<bool> shakeGestureEnabled_{true};
    std::atomic<bool> started_{false};
    std::atomic<int> timesShown_{0};
};

} // namespace sys::sdk
