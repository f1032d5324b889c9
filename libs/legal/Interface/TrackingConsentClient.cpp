#include "libs/legal/Interface/TrackingConsentClient.hpp"

#include "libs/legal/Implementation/ConsentInformationScreen.hpp"

namespace torvlegal {
namespace {

using Strategy = TrackingConsentClient::StrategyWhenAddingNewTrackers;

sys::AsyncStream<TrackingConsentState> endedStream() {
    auto [stream, continuation] = sys::AsyncStream<TrackingConsentState>::make();
    // Finished before anyone reads it, so waiting for a consent state ends at once instead of
    // hanging.
    continuation.finish();
    return std::move(stream);
}

sys::Task<std::optional<TrackingConsentState>> noState() {
    co_return std::nullopt;
}

} // namespace

TrackingConsentClient TrackingConsentClient::noop() {
    // The registered trackers are dropped here, so their behaviour switches are never called,
    // neither on nor off.
    return TrackingConsentClient(
        [](std::vector<TrackerToRegister>, Strategy, UIBuilder) {}, [] { return endedStream(); },
        // An information screen rather than a stop: an app without the consent service that
        // still offers the privacy settings entry must not end.
        [](std::function<void(ViewControllerPointer)> didTapDismiss) {
            return makeConsentInformationScreen(std::move(didTapDismiss));
        },
        [] { return noState(); });
}

TrackingConsentClient TrackingConsentClient::failing(std::optional<Start> start,
                                                     std::optional<State> state,
                                                     std::optional<ShowSettingsUI> showSettingsUI,
                                                     std::optional<CachedState> cachedState,
                                                     lurkwell::IssueReporter report) {
    // Arguments follow the constructor's order: start, state, settings screen, cached state. Each
    // default holds its own copy of the reporter and reports on every call, not when the client is
    // built.
    return TrackingConsentClient(
        start.value_or([report](std::vector<TrackerToRegister>, Strategy, UIBuilder) {
            report("TrackingConsentClient.start");
        }),
        state.value_or([report] {
            report("TrackingConsentClient.state");
            return endedStream();
        }),
        showSettingsUI.value_or([report](std::function<void(ViewControllerPointer)>) {
            report("TrackingConsentClient.showSettingsUI");
            // A real, empty screen rather than null, so the caller can present it. The dismiss
            // handler is ignored, so it is never called from here.
            return std::make_shared<sys::ui::ViewController>();
        }),
        cachedState.value_or([report] {
            report("TrackingConsentClient.cachedState");
            return noState();
        }));
}

std::string_view rawValue(Strategy strategy) {
    // The second text covers every other value, so a third strategy would need its own case here
    // and an entry in the list below.
    return strategy == Strategy::neverAskAndFallbackToDeny ? "neverAskAndFallbackToDeny"
                                                           : "askInsteadOfFallbackingToDeny";
}

std::optional<Strategy> strategyWhenAddingNewTrackers(std::string_view raw) {
    for (const Strategy strategy :
         {Strategy::neverAskAndFallbackToDeny, Strategy::askInsteadOfFallbackingToDeny}) {
        // Goes through rawValue, so a text written by it reads back as the same strategy; a
        // different case or an empty text gives none.
        if (raw == rawValue(strategy)) {
            return strategy;
        }
    }
    return std::nullopt;
}

} // namespace torvlegal
