// The decision logic of the privacy settings screen: switches change only the screen's copy of
// the trackers; confirm, accept all and deny hand the client a `TrackingPreferences` and then ask
// the opener to dismiss the screen; cancel and swiping the screen away save nothing.
#pragma once

#include "libs/analytics/VeskoWitness.hpp"
#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/legal/Implementation/ConsentScreensWiring.hpp"
#include "libs/legal/Implementation/TrackingConsentInternalState.hpp"
#include "libs/legal/Interface/TrackingConsentClient.hpp"
#include "system/sdk/store/Store.hpp"
#include "system/ui/ViewController.hpp"

#include <memory>
#include <optional>
#include <variant>

namespace torvlegal {

struct SettingsState {
    SettingsState(Trackers trackers, std::optional<sys::URL> privacyPolicyURL,
                  const TrackingConsentClient::UIBuilder& uiBuilder);

    Trackers trackers;
    std::optional<sys::URL> privacyPolicyURL;
    TrackingConsentStyle style;
    bool isAnalyticsExpanded = false;
    bool isProfilingExpanded = false;
    // Set by the first of the four buttons that acts; never cleared.
    bool isDismissingExplicitly = false;
    // The screen's controller, held weakly: the controller owns the store holding this state.
    std::weak_ptr<sys::ui::ViewController> viewController;
};

namespace SettingsViewActions {
struct OnLoadView {
    std::shared_ptr<sys::ui::ViewController> selfVC;
};
struct DidToggleCategory {
    TrackerCategory category;
    bool enabled;
};
struct DidTapExpandCategory {
    TrackerCategory category;
};
struct DidToggleTracker {
    TrackerInfo trackerInfo;
    bool enabled;
};
struct DidTapTrackerInfoButton {
    TrackerInfo trackerInfo;
};
struct OnViewDidDisappear {};
struct DidTapCancel {};
struct DidTapConfirm {};
struct DidTapAcceptAll {};
struct DidTapDenyNonEssential {};
} // namespace SettingsViewActions

using SettingsViewAction =
    std::variant<SettingsViewActions::OnLoadView, SettingsViewActions::DidToggleCategory,
                 SettingsViewActions::DidTapExpandCategory, SettingsViewActions::DidToggleTracker,
                 SettingsViewActions::DidTapTrackerInfoButton,
                 SettingsViewActions::OnViewDidDisappear, SettingsViewActions::DidTapCancel,
                 SettingsViewActions::DidTapConfirm, SettingsViewActions::DidTapAcceptAll,
                 SettingsViewActions::DidTapDenyNonEssential>;

struct SettingsViewEnvironment {
    SaveTrackingPreferences saveTrackingPreferences;
    // Main thread: asks the opener to take the screen away.
    DismissScreen didTapDismiss;
    std::function<void(const sys::URL&)> openURL;
    vesko::VeskoWitness vesko;
    lurkwell::Lurkwell lurkwell;
};

using SettingsStore = sys::store::Store<SettingsState, SettingsViewAction>;

struct SettingsViewReducer {
    SettingsViewEnvironment environment;

    // Changes `state`; the effect, when there is one, runs after the step.
    std::optional<SettingsStore::Effect> operator()(SettingsState& state,
                                                    const SettingsViewAction& action) const;
};

} // namespace torvlegal
