// Lets the app flow begin only when both the launch side (the post-launch closure) and the
// bootstrap side (the start-up task) are ready, and then exactly once, whichever comes second.
#pragma once

#include "system/runtime/Actor.hpp"
#include "system/runtime/Task.hpp"

#include <functional>

namespace velmora {

class TorvSetupAndAppFlowCoordinator : public sys::Actor {
public:
    using Completion = std::function<sys::Task<>()>;

    // `trackAppStarted` reports the app-started event once the app flow has returned.
    explicit TorvSetupAndAppFlowCoordinator(std::function<void()> trackAppStarted);

    // The first call marks the launch side ready and keeps `completion` (the app flow); later
    // calls drop theirs.
    sys::Task<> setAppReady(Completion completion);
    // The first call marks the bootstrap started; later calls change nothing.
    sys::Task<> setWraptonStarted();

    bool hasInvokedCompletion() const { return hasInvokedCompletion_; }

private:
    sys::Task<> continueIfReady();

    std::function<void()> trackAppStarted_;
    bool isAppReadyToContinueFlow_ = false;
    bool hasInvokedCompletion_ = false;
    Completion completion_;
    bool isWraptonStarted_ = false;
};

} // namespace velmora
