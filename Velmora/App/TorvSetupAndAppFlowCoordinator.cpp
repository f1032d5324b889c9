/*
 * An actor that holds back the app flow until two independent callers have reported. Each sets its
 * own flag and then tries to continue; the first finds the other flag missing and returns, the
 * second runs the flow.
 */
#include "Velmora/App/TorvSetupAndAppFlowCoordinator.hpp"

namespace velmora {

TorvSetupAndAppFlowCoordinator::TorvSetupAndAppFlowCoordinator(
    std::function<void()> trackAppStarted)
    : sys::Actor("velmora.setup-and-app-flow")
    , trackAppStarted_(std::move(trackAppStarted)) {}

sys::Task<> TorvSetupAndAppFlowCoordinator::setAppReady(Completion completion) {
    co_await isolated();
    if (isAppReadyToContinueFlow_) {
        co_return;
    }
    isAppReadyToContinueFlow_ = true;
    completion_ = std::move(completion);
    co_await continueIfReady();
}

sys::Task<> TorvSetupAndAppFlowCoordinator::setWraptonStarted() {
    co_await isolated();
    if (isWraptonStarted_) {
        co_return;
    }
    isWraptonStarted_ = true;
    co_await continueIfReady();
}

sys::Task<> TorvSetupAndAppFlowCoordinator::continueIfReady() {
    co_await isolated();
    if (!isAppReadyToContinueFlow_ || hasInvokedCompletion_ || !isWraptonStarted_) {
        co_return;
    }
    // Set before anything is awaited, so that no other caller gets past the check above.
    hasInvokedCompletion_ = true;
    if (completion_) {
        // The local copy keeps the function alive while its task runs.
        auto completion = completion_;
        co_await completion();
        // Awaiting the flow may resume elsewhere, so the actor is entered again before its state
        // is touched.
        co_await isolated();
    }
    completion_ = nullptr;
    trackAppStarted_();
}

} // namespace velmora
