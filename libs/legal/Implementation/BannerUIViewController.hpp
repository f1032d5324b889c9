// The consent banner's screen: the standard banner dressed by the app's style, or a banner view
// of the app's own. Accept all saves `acceptAll`, close saves `denyAll`, customize presents the
// privacy settings screen; the banner never dismisses itself (its presenter takes it away once
// no consent is undecided).
#pragma once

#include "libs/analytics/VeskoWitness.hpp"
#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/legal/Implementation/ConsentScreensWiring.hpp"
#include "libs/legal/Interface/TrackingConsentClient.hpp"
#include "system/ui/ViewController.hpp"

#include <functional>
#include <optional>
#include <variant>

namespace torvlegal {

class BannerUIViewController : public sys::ui::ViewController {
public:
    struct Standard {
        TrackingConsentStyle style;
    };
    struct CustomView {
        TrackingConsentClient::BannerViewFactory viewType;
    };
    using Configuration = std::variant<Standard, CustomView>;

    // Builds the privacy settings screen with the function that dismisses it.
    using SettingsUI = std::function<TrackingConsentClient::ViewControllerPointer(DismissScreen)>;

    BannerUIViewController(SaveTrackingPreferences saveTrackingPreferences, SettingsUI settingsUI,
                           vesko::VeskoWitness vesko, lurkwell::Lurkwell lurkwell,
                           Configuration configuration, std::optional<sys::URL> privacyPolicyURL);

    void loadView() override;
    unsigned supportedInterfaceOrientations() const override;

    // Accept all and close act once between them (a second tap of either does nothing);
    // customize works every time.
    void onAcceptAllTap();
    void onCustomizeTap();
    void onCloseTap();

private:
    void save(TrackingPreferences preferences);

    const SaveTrackingPreferences saveTrackingPreferences_;
    const SettingsUI settingsUI_;
    const vesko::VeskoWitness vesko_;
    const lurkwell::Lurkwell lurkwell_;
    const Configuration configuration_;
    const std::optional<sys::URL> privacyPolicyURL_;
    bool hasDecided_ = false;
};

} // namespace torvlegal
