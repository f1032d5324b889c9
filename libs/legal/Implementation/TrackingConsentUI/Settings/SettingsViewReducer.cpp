/*
 * Applies each screen action to the settings state and returns the work that has to follow, if
 * there is any. Toggles and expansion change only the state; nothing is saved until confirm,
 * accept or deny is tapped. Loading records the controller, without which the info button and
 * those that close the screen do nothing. The first closing button sets isDismissingExplicitly,
 * which blocks further taps and later marks the disappearance as no swipe. Saving runs in an
 * effect, while alerts and dismissal are brought to the main loop.
 */
#include "libs/legal/Implementation/TrackingConsentUI/Settings/SettingsViewReducer.hpp"

#include "libs/legal/Implementation/ConsentEvents.hpp"
#include "libs/legal/Interface/Localizable.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/AlertController.hpp"

namespace torvlegal {
namespace {

using namespace SettingsViewActions;
using Effect = SettingsStore::Effect;
using Consent = TrackingConsentInternalState::TrackerConsent;
using ViewControllerPointer = std::shared_ptr<sys::ui::ViewController>;
using WeakViewController = std::weak_ptr<sys::ui::ViewController>;

// The closure copies the two services, so it does not depend on the environment reference once
// this returns. The name is kept as a bare pointer and must outlive the effect; the callers pass
// string literals.
std::optional<Effect> eventEffect(const char* name, const SettingsViewEnvironment& environment) {
    return Effect(
        [name, vesko = environment.vesko, lurkwell = environment.lurkwell]() -> sys::Task<> {
            trackConsentEvent(name, vesko, lurkwell);
            co_return;
        });
}

// Effects hold the screen weakly: an effect ending on a pool thread must not be the screen's last
// owner. A screen gone meanwhile has nothing left to dismiss.
sys::Task<> dismissOnMainThread(DismissScreen dismiss, WeakViewController screen) {
    // The switch comes before the lock, so the strong pointer is taken and given up on the main
    // loop.
    co_await sys::resumeOn(sys::mainLoop());
    if (ViewControllerPointer shown = screen.lock()) {
        dismiss(std::move(shown));
    }
}

// Saves, and once the save has returned asks the opener to dismiss the screen.
std::optional<Effect> saveThenDismiss(TrackingPreferences preferences,
                                      const SettingsViewEnvironment& environment,
                                      WeakViewController screen) {
    return Effect([preferences = std::move(preferences), environment,
                   screen = std::move(screen)]() -> sys::Task<> {
        // Dismissal is spawned only after the save has been awaited, so the opener is not asked to
        // close the screen while the save is still running.
        co_await environment.saveTrackingPreferences(preferences);
        sys::spawn(sys::mainLoop(), dismissOnMainThread(environment.didTapDismiss, screen));
    });
}

void presentInfoAlert(const TrackerInfo& info, const SettingsViewEnvironment& environment,
                      ViewControllerPointer screen) {
    // Everything is passed as a parameter and nothing is captured: parameters are copied or moved
    // into the coroutine's frame, whereas captures would die with this temporary lambda while the
    // coroutine still needed them.
    sys::spawn(
        sys::mainLoop(),
        [](TrackerInfo info, std::function<void(const sys::URL&)> openURL,
           ViewControllerPointer screen) -> sys::Task<> {
            co_await sys::resumeOn(sys::mainLoop());
            const auto alert = sys::ui::make<sys::ui::AlertController>(
                info.title, info.infoMessage(), sys::ui::AlertControllerStyle::alert);
            // Without a policy address the alert offers only the close button.
            if (info.policyURL) {
                alert->addAction(sys::ui::make<sys::ui::AlertAction>(
                    Localizable::PrivacySettings::openPrivacyPolicy(),
                    sys::ui::AlertActionStyle::defaultStyle,
                    [openURL, url = *info.policyURL](sys::ui::AlertAction&) { openURL(url); }));
            }
            alert->addAction(sys::ui::make<sys::ui::AlertAction>(
                Localizable::PrivacySettings::close(), sys::ui::AlertActionStyle::defaultStyle));
            screen->present(alert, true);
        }(info, environment.openURL, std::move(screen)));
}

} // namespace

// The style comes from whichever case the builder holds; each of its cases must have a style
// member for this to compile.
SettingsState::SettingsState(Trackers trackers_, std::optional<sys::URL> privacyPolicyURL_,
                             const TrackingConsentClient::UIBuilder& uiBuilder)
    : trackers(std::move(trackers_))
    , privacyPolicyURL(std::move(privacyPolicyURL_))
    , style(std::visit([](const auto& builder) { return builder.style; }, uiBuilder)) {}

// The actions are tested one after another and the last one is taken for granted as deny. A new
// action therefore needs its own branch above the button section, or it would be handled as a
// refusal of all trackers.
std::optional<Effect> SettingsViewReducer::operator()(SettingsState& state,
                                                      const SettingsViewAction& action) const {
    if (const auto* load = std::get_if<OnLoadView>(&action)) {
        // Held weakly, so the state does not keep the screen alive.
        state.viewController = load->selfVC;
        return eventEffect("privacy_settings_displayed", environment);
    }
    if (const auto* toggle = std::get_if<DidToggleCategory>(&action)) {
        state.trackers =
            settingConsent(toggle->category, toggle->enabled, std::move(state.trackers));
        return std::nullopt;
    }
    if (const auto* expand = std::get_if<DidTapExpandCategory>(&action)) {
        // Any category other than analytics flips the profiling flag.
        bool& expanded = expand->category == TrackerCategory::analytics ? state.isAnalyticsExpanded
                                                                        : state.isProfilingExpanded;
        expanded = !expanded;
        return std::nullopt;
    }
    if (const auto* toggle = std::get_if<DidToggleTracker>(&action)) {
        // The match is by id alone, and the loop does not stop at the first hit; an unknown id
        // changes nothing.
        for (auto& tracker : state.trackers) {
            if (tracker.info.id == toggle->trackerInfo.id) {
                tracker.consent = toggle->enabled ? Consent::accepted : Consent::denied;
            }
        }
        return std::nullopt;
    }
    const ViewControllerPointer screen = state.viewController.lock();
    if (const auto* info = std::get_if<DidTapTrackerInfoButton>(&action)) {
        if (screen) {
            presentInfoAlert(info->trackerInfo, environment, screen);
        }
        return std::nullopt;
    }
    if (std::holds_alternative<OnViewDidDisappear>(action)) {
        // A button that closes the screen has already tracked its own event, so only a
        // disappearance without one counts as a swipe.
        if (state.isDismissingExplicitly) {
            return std::nullopt;
        }
        return eventEffect("privacy_settings_dismissed_swiping_down", environment);
    }
    // The four buttons: the first one that acts while the controller is known decides; later
    // taps of any of them do nothing.
    if (!screen || state.isDismissingExplicitly) {
        return std::nullopt;
    }
    // Set before any work starts, so a second tap during a slow save returns above and cannot save
    // or dismiss twice.
    state.isDismissingExplicitly = true;
    if (std::holds_alternative<DidTapCancel>(action)) {
        trackConsentEvent("privacy_settings_cancel", environment.vesko, environment.lurkwell);
        // Cancel saves nothing, so the toggles made on this screen are dropped along with its
        // state.
        return Effect([dismiss = environment.didTapDismiss,
                       screen = WeakViewController(screen)]() -> sys::Task<> {
            co_await dismissOnMainThread(dismiss, screen);
        });
    }
    if (std::holds_alternative<DidTapConfirm>(action)) {
        trackConsentEvent("privacy_settings_done", environment.vesko, environment.lurkwell);
        // Confirm saves the consents as they stand in the state, while accept and deny below save
        // a blanket choice and ignore the individual switches.
        return saveThenDismiss({TrackingPreferences::Custom{acceptanceById(state.trackers)}},
                               environment, screen);
    }
    if (std::holds_alternative<DidTapAcceptAll>(action)) {
        trackConsentEvent("privacy_settings_accept_all", environment.vesko, environment.lurkwell);
        return saveThenDismiss({TrackingPreferences::AcceptAll{}}, environment, screen);
    }
    // Only the deny button is left here.
    trackConsentEvent("privacy_settings_deny", environment.vesko, environment.lurkwell);
    return saveThenDismiss({TrackingPreferences::DenyAll{}}, environment, screen);
}

} // namespace torvlegal
