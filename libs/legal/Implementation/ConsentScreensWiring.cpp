#include "libs/legal/Implementation/ConsentScreensWiring.hpp"

#include "libs/legal/Implementation/BannerUIViewController.hpp"
#include "libs/legal/Implementation/TrackingConsentUI/Settings/SettingsView.hpp"

namespace torvlegal {
namespace {

using UIBuilder = TrackingConsentClient::UIBuilder;

BannerUIViewController::Configuration configuration(const UIBuilder& uiBuilder) {
    if (const auto* custom = std::get_if<TrackingConsentClient::CustomUI>(&uiBuilder)) {
        return BannerUIViewController::CustomView{custom->banner};
    }
    return BannerUIViewController::Standard{
        std::get<TrackingConsentClient::StandardUI>(uiBuilder).style};
}

} // namespace

TrackingConsentClient::ViewControllerPointer makeBannerScreen(const UIBuilder& uiBuilder,
                                                              const ConsentScreensInputs& inputs) {
    return sys::ui::make<BannerUIViewController>(
        inputs.saveTrackingPreferences,
        [uiBuilder, inputs](DismissScreen dismiss) {
            return makeSettingsScreen(uiBuilder, inputs, std::move(dismiss));
        },
        inputs.vesko, inputs.lurkwell, configuration(uiBuilder), inputs.privacyPolicyURL());
}

TrackingConsentClient::ViewControllerPointer makeSettingsScreen(const UIBuilder& uiBuilder,
                                                                const ConsentScreensInputs& inputs,
                                                                DismissScreen didTapDismiss) {
    SettingsState state(inputs.stateManager->state().trackers, inputs.privacyPolicyURL(),
                        uiBuilder);
    SettingsViewReducer reducer{SettingsViewEnvironment{inputs.saveTrackingPreferences,
                                                        std::move(didTapDismiss), inputs.openURL,
                                                        inputs.vesko, inputs.lurkwell}};
    return sys::ui::make<SettingsViewController>(
        SettingsStore::withEffects(std::move(state), std::move(reducer), inputs.effectExecutor));
}

} // namespace torvlegal
