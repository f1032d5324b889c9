// The background work of the bootstrap's start: the backend step that obtains a setup response
// (fresh, or the cached one when the call fails), the completion report once the setup is
// ready, and the re-check of the installed-before flag once the receipt can be read.
#pragma once

#include "libs/backend/Interface/Kestrin.hpp"
#include "libs/bootstrap/InstalledBeforeVeskoProvider.hpp"
#include "libs/bootstrap/StateManager.hpp"
#include "libs/bootstrap/WraptonAnalytics.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/Task.hpp"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace wrapton {

// The events of the start. Each call makes its own, since tasks still running on the storage queue
// while the process exits may report them after static objects are gone.
lurkwell::DebugEvent setupEvent();
lurkwell::DebugEvent receiptFailureEvent();
lurkwell::DebugEvent startEvent(const std::string& name, tamblin::JSONValue::Object info = {});

// Reports failed backend attempts without a cached response: the first at once, then at most
// one report a minute carrying the attempts since the last one, so an offline launch left open
// does not pile up diagnostic events.
class FailedAttemptReporter {
public:
    static constexpr std::chrono::seconds interval{60};

    explicit FailedAttemptReporter(lurkwell::Lurkwell lurkwell)
        : lurkwell_(std::move(lurkwell)) {}
    void attemptFailed(sys::MainLoop::TimePoint now);

private:
    lurkwell::Lurkwell lurkwell_;
    std::optional<sys::MainLoop::TimePoint> lastReport_;
    int attemptsSinceReport_ = 0;
};

// Retries until a setup response is in hand; never gives up.
template <class AppSettings>
sys::Task<> backendStep(kestrin::Kestrin<AppSettings> kestrin, lurkwell::Lurkwell lurkwell,
                        std::shared_ptr<StateManager> stateManager) {
    using AppSetupState = WraptonState::AppSetupState;
    FailedAttemptReporter reporter(lurkwell);
    bool hasResponse = false;
    while (!hasResponse) {
        std::exception_ptr failure;
        try {
            co_await kestrin.setup();
            hasResponse = true;
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure && kestrin.cachedSetupResponse()) {
            lurkwell.track(startEvent("kestrin_request_failed_fallback_on_cached_response"),
                           __FILE__, __func__, __LINE__);
            hasResponse = true;
        } else if (failure) {
            stateManager->update([&failure](WraptonState& state) {
                state.appSetup.stepStatuses.kestrin = AppSetupState::StepStatus::failed(
                    AppSetupState::AppSetupError::kestrinError(failure));
            });
            reporter.attemptFailed(sys::MainLoop::current().now());
        }
    }
    stateManager->update([](WraptonState& state) {
        state.appSetup.stepStatuses.kestrin = WraptonState::AppSetupState::StepStatus::ready();
    });
}

// Waits for the ready state, then reports the setup as completed under `setupID`.
sys::Task<> completionTask(WraptonAnalytics analytics, std::shared_ptr<StateManager> stateManager,
                           std::string setupID);

struct ReceiptAccess {
    std::function<std::optional<std::string>()> read;
    std::function<sys::Task<bool>()> refresh;
};

// Reads the receipt (refreshing it once when it cannot be read) and reports a flag that now
// answers otherwise than `installedBefore`.
sys::Task<> installedBeforeRecheck(WraptonAnalytics analytics, ReceiptAccess receipt,
                                   InstalledBeforeVeskoProvider provider, bool installedBefore);

} // namespace wrapton
