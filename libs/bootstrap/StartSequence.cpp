/*
 * Holds the start's diagnostic events and the parts of its background work that do not depend on
 * the app's settings type. The reporter thins out repeated backend failures, one task reports
 * completion once the state becomes ready, and another compares a fresh installed-before answer
 * with the one it was given.
 */
#include "libs/bootstrap/StartSequence.hpp"

namespace wrapton {

using Severity = lurkwell::DebugEvent::Severity;

lurkwell::DebugEvent setupEvent() {
    return lurkwell::DebugEvent(Severity::info, {"wrapton", "start", "wrapton_setup"});
}

lurkwell::DebugEvent receiptFailureEvent() {
    return lurkwell::DebugEvent(Severity::error, {"wrapton", "start", "cannot_read_receipt"});
}

lurkwell::DebugEvent startEvent(const std::string& name, tamblin::JSONValue::Object info) {
    return lurkwell::DebugEvent(Severity::info, {"wrapton", "start", name}, std::nullopt,
                                std::nullopt, std::move(info));
}

// Failures at 0, 20 and 61 seconds give two reports: one at 0 carrying 1, and one at 61 carrying
// 2, the silent failure included.
void FailedAttemptReporter::attemptFailed(sys::MainLoop::TimePoint now) {
    ++attemptsSinceReport_;
    if (lastReport_ && now - *lastReport_ < interval) {
        return;
    }
    lurkwell_.track(startEvent("kestrin_generic_error",
                               {{"failed_attempts", tamblin::JSONValue(attemptsSinceReport_)}}),
                    __FILE__, __func__, __LINE__);
    lastReport_ = now;
    attemptsSinceReport_ = 0;
}

sys::Task<> completionTask(WraptonAnalytics analytics, std::shared_ptr<StateManager> stateManager,
                           std::string setupID) {
    // If the state stream ends first, this throws and neither completion report below is sent.
    co_await stateManager->waitUntil(
        [](const WraptonState& state) { return state.appSetup.isReady(); });
    analytics.vesko._trackUserAction("app_setup_completed", {});
    analytics.lurkwell.failableOperations.trackCompleted(setupEvent(), setupID, __FILE__, __func__,
                                                         __LINE__);
}

sys::Task<> installedBeforeRecheck(WraptonAnalytics analytics, ReceiptAccess receipt,
                                   InstalledBeforeVeskoProvider provider, bool installedBefore) {
    // Refers to the coroutine's own by-value parameter, which lives across the suspension below.
    const lurkwell::Lurkwell& lurkwell = analytics.lurkwell;
    if (!receipt.read()) {
        lurkwell.track(receiptFailureEvent(), __FILE__, __func__, __LINE__);
        const bool refreshed = co_await receipt.refresh();
        // A successful refresh is not enough: the receipt must also read back, or the flag is left
        // as it was.
        if (!refreshed || !receipt.read()) {
            lurkwell.track(startEvent("receipt_refresh_failed"), __FILE__, __func__, __LINE__);
            lurkwell.track(startEvent("started_without_receipt"), __FILE__, __func__, __LINE__);
            co_return;
        }
    }
    const bool flag = provider.get();
    if (flag == installedBefore) {
        co_return;
    }
    analytics.vesko._updateUserInfo({{"installed_before_vesko", tamblin::JSONValue::bool_(flag)}});
    lurkwell.track(startEvent("install_before_vesko_changed",
                              {{"new_installed_before_vesko", tamblin::JSONValue::bool_(flag)}}),
                   __FILE__, __func__, __LINE__);
}

} // namespace wrapton
