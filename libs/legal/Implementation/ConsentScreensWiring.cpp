/*
 * Each of the three builders returns a new, plain view controller and reads none of its arguments.
 */
#include "libs/legal/Implementation/ConsentScreensWiring.hpp"

namespace torvlegal {

TrackingConsentClient::ViewControllerPointer
makeBannerScreen(const TrackingConsentClient::UIBuilder&, const ConsentScreensInputs&) {
    return sys::ui::make<sys::ui::ViewController>();
}

TrackingConsentClient::ViewControllerPointer
makeSettingsScreen(const TrackingConsentClient::UIBuilder&, const ConsentScreensInputs&,
                   DismissScreen) {
    return sys::ui::make<sys::ui::ViewController>();
}

TrackingConsentClient::ViewControllerPointer makeConsentInformationScreen(DismissScreen) {
    return sys::ui::make<sys::ui::ViewController>();
}

} // namespace torvlegal
