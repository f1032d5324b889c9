// The tracking-consent client: registers the app's trackers, publishes the consent state and gives
// the privacy settings screen. A record of four function objects, copied freely.
#pragma once

#include "libs/diagnostics/UnimplementedCall.hpp"
#include "libs/legal/Interface/TrackerInfo.hpp"
#include "libs/legal/Interface/TrackingConsentState.hpp"
#include "libs/legal/Interface/TrackingConsentStyle.hpp"
#include "system/foundation/URL.hpp"
#include "system/runtime/AsyncStream.hpp"
#include "system/runtime/Task.hpp"
#include "system/ui/ViewController.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace torvlegal {

struct TrackingConsentClient {
    // A tracker the app registers: its description and the switch of its service (true: on).
    struct TrackerToRegister {
        TrackerInfo info;
        std::function<void(bool)> behaviour;
    };

    enum class StrategyWhenAddingNewTrackers {
        neverAskAndFallbackToDeny,
        askInsteadOfFallbackingToDeny
    };

    // Makes a banner view of the app's own from the accept-all, customize and close tap
    // handlers and the privacy policy; the view calls the handlers when its controls are tapped.
    using BannerViewFactory = std::function<std::shared_ptr<sys::ui::View>(
        std::function<void()> acceptAll, std::function<void()> customize,
        std::function<void()> close, std::optional<sys::URL> privacyPolicyURL)>;

    // The standard banner, or a banner view of the app's own; both with the screens' style
    // (which the settings screen takes from either).
    struct StandardUI {
        TrackingConsentStyle style = TrackingConsentStyle::libraryDefault();
    };
    struct CustomUI {
        BannerViewFactory banner;
        TrackingConsentStyle style = TrackingConsentStyle::libraryDefault();
    };
    using UIBuilder = std::variant<StandardUI, CustomUI>;

    using ViewControllerPointer = std::shared_ptr<sys::ui::ViewController>;
    // Main thread: registers the trackers and publishes the new consent state.
    using Start = std::function<void(std::vector<TrackerToRegister>, StrategyWhenAddingNewTrackers,
                                     UIBuilder)>;
    using State = std::function<sys::AsyncStream<TrackingConsentState>()>;
    // Main thread: the privacy settings screen; `didTapDismiss` is called with it when it is done.
    using ShowSettingsUI = std::function<ViewControllerPointer(
        std::function<void(ViewControllerPointer)> didTapDismiss)>;
    using CachedState = std::function<sys::Task<std::optional<TrackingConsentState>>()>;

    TrackingConsentClient(Start start, State state, ShowSettingsUI showSettingsUI,
                          CachedState cachedState)
        : _start(std::move(start))
        , _state(std::move(state))
        , _showSettingsUI(std::move(showSettingsUI))
        , _cachedState(std::move(cachedState)) {}

    void start(std::vector<TrackerToRegister> trackers, StrategyWhenAddingNewTrackers strategy,
               UIBuilder uiBuilder) const {
        _start(std::move(trackers), strategy, std::move(uiBuilder));
    }
    sys::AsyncStream<TrackingConsentState> state() const { return _state(); }
    ViewControllerPointer
    showSettingsUI(std::function<void(ViewControllerPointer)> didTapDismiss) const {
        return _showSettingsUI(std::move(didTapDismiss));
    }
    sys::Task<std::optional<TrackingConsentState>> cachedState() const { return _cachedState(); }

    // Starts nothing; its state stream ends at once without a value; its cached state is none;
    // its settings screen is a plain, empty screen.
    static TrackingConsentClient noop();
    // Each operation left out reports "TrackingConsentClient.<operation>" and answers nothing (an
    // ended stream, a plain screen, none).
    static TrackingConsentClient
    failing(std::optional<Start> start = std::nullopt, std::optional<State> state = std::nullopt,
            std::optional<ShowSettingsUI> showSettingsUI = std::nullopt,
            std::optional<CachedState> cachedState = std::nullopt,
            lurkwell::IssueReporter report = lurkwell::reportUnimplementedCall);

    Start _start;
    State _state;
    ShowSettingsUI _showSettingsUI;
    CachedState _cachedState;
};

// "neverAskAndFallbackToDeny" or "askInsteadOfFallbackingToDeny".
std::string_view rawValue(TrackingConsentClient::StrategyWhenAddingNewTrackers strategy);
// Exact, case-sensitive match of a raw text; nothing for any other text.
std::optional<TrackingConsentClient::StrategyWhenAddingNewTrackers>
strategyWhenAddingNewTrackers(std::string_view raw);

} // namespace torvlegal
