/*
 * Builds the consent banner's view, either a custom one or the standard one, and turns its three
 * buttons into tracked events and saved preferences. loadView wires each button to a tap method;
 * accept all and close then go through save, while customize presents a settings screen. The
 * hasDecided_ flag is shared by the two deciding taps, so just the first of them is tracked and
 * saved.
 */
#include "libs/legal/Implementation/BannerUIViewController.hpp"

#include "libs/legal/Implementation/ConsentEvents.hpp"
#include "libs/legal/Implementation/StandardBannerUIView.hpp"
#include "system/runtime/MainLoop.hpp"

#include <utility>

namespace torvlegal {

BannerUIViewController::BannerUIViewController(SaveTrackingPreferences saveTrackingPreferences,
                                               SettingsUI settingsUI, vesko::VeskoWitness vesko,
                                               lurkwell::Lurkwell lurkwell,
                                               Configuration configuration,
                                               std::optional<sys::URL> privacyPolicyURL)
    : saveTrackingPreferences_(std::move(saveTrackingPreferences))
    , settingsUI_(std::move(settingsUI))
    , vesko_(std::move(vesko))
    , lurkwell_(std::move(lurkwell))
    , configuration_(std::move(configuration))
    , privacyPolicyURL_(std::move(privacyPolicyURL)) {}

void BannerUIViewController::loadView() {
    trackConsentEvent("privacy_banner_displayed", vesko_, lurkwell_);
    const std::weak_ptr<BannerUIViewController> weakSelf = weakAs<BannerUIViewController>();
    // Turns a tap method into a callback that takes no arguments. It holds the controller weakly,
    // so the view's callbacks do not keep the controller alive, and a tap that arrives after it is
    // gone does nothing.
    const auto handler = [weakSelf](void (BannerUIViewController::*tap)()) {
        return [weakSelf, tap] {
            if (const auto self = weakSelf.lock()) {
                ((*self).*tap)();
            }
        };
    };
    auto acceptAll = handler(&BannerUIViewController::onAcceptAllTap);
    auto customize = handler(&BannerUIViewController::onCustomizeTap);
    auto close = handler(&BannerUIViewController::onCloseTap);
    if (const auto* custom = std::get_if<CustomView>(&configuration_)) {
        setView(custom->viewType(acceptAll, customize, close, privacyPolicyURL_));
        return;
    }
    const auto banner =
        sys::ui::make<StandardBannerUIView>(acceptAll, customize, close, privacyPolicyURL_);
    // The variant has two alternatives and the custom one has returned above, so this std::get
    // finds Standard.
    banner->trackingConsentStyle = std::get<Standard>(configuration_).style;
    setView(banner);
    banner->applyStyle();
}

// Only a standard style can name an orientation; a custom view, or a style without one, gets the
// base class's answer.
unsigned BannerUIViewController::supportedInterfaceOrientations() const {
    if (const auto* standard = std::get_if<Standard>(&configuration_);
        standard && standard->style.orientation) {
        return *standard->style.orientation;
    }
    return ViewController::supportedInterfaceOrientations();
}

// Starts the save on the main loop and returns without waiting for it to finish.
void BannerUIViewController::save(TrackingPreferences preferences) {
    sys::spawn(sys::mainLoop(), saveTrackingPreferences_(std::move(preferences)));
}

void BannerUIViewController::onAcceptAllTap() {
    // exchange sets the flag and returns its former value: the first tap sees false and goes on,
    // while a later tap on either button sees true and leaves before tracking or saving.
    if (std::exchange(hasDecided_, true)) {
        return;
    }
    trackConsentEvent("privacy_banner_accept_all", vesko_, lurkwell_);
    save({TrackingPreferences::AcceptAll{}});
}

void BannerUIViewController::onCustomizeTap() {
    trackConsentEvent("privacy_banner_customize", vesko_, lurkwell_);
    // hasDecided_ is left alone here, so the user can still accept or close after visiting the
    // settings. The dismiss function acts on the screen it is handed and captures nothing.
    const auto settings = settingsUI_(
        [](TrackingConsentClient::ViewControllerPointer screen) { screen->dismiss(true); });
    present(settings, true);
}

void BannerUIViewController::onCloseTap() {
    if (std::exchange(hasDecided_, true)) {
        return;
    }
    trackConsentEvent("privacy_banner_closed", vesko_, lurkwell_);
    save({TrackingPreferences::DenyAll{}});
}

} // namespace torvlegal
