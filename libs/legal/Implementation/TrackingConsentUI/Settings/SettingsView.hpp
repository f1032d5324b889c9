// The privacy settings screen: its model derived from the settings state, the view (top bar with
// cancel, title and confirm; the settings table; deny and accept at the bottom) and the
// store-driven controller, which reports its view's loading and its dismissal.
#pragma once

#include "libs/legal/Implementation/TrackingConsentUI/Settings/SettingsTableViewContainer.hpp"
#include "libs/legal/Implementation/TrackingConsentUI/Settings/SettingsViewReducer.hpp"
#include "libs/ui/FrittleSCA/FrittleViewController.hpp"

namespace torvlegal {

struct SettingsVM {
    using State = SettingsState;
    static std::optional<SettingsVM> fromState(const SettingsState& state);

    TrackingConsentStyle style;
    bool isAnalyticsSettingsEnabled = false;
    bool isProfilingSettingsEnabled = false;
    std::optional<sys::URL> privacyPolicyURL;
    SettingsTableViewContainerVM settingsTableViewVM;

    friend bool operator==(const SettingsVM&, const SettingsVM&) = default;
};

class SettingsView : public sys::ui::View,
                     public frittlesca::FrittleView<SettingsVM, SettingsViewAction> {
public:
    void didInit() override;
    void setup() override;
    void style() override {}
    void update(const std::optional<SettingsVM>& oldModel) override;
    void layoutSubviews() override;

    const std::shared_ptr<sys::ui::View> topBar = sys::ui::make<sys::ui::View>();
    const std::shared_ptr<sys::ui::View> divider = sys::ui::make<sys::ui::View>();
    const std::shared_ptr<sys::ui::Button> cancel = sys::ui::make<sys::ui::Button>();
    const std::shared_ptr<sys::ui::Label> title = sys::ui::make<sys::ui::Label>();
    const std::shared_ptr<frittleelements::ImageButton> confirm =
        sys::ui::make<frittleelements::ImageButton>();
    const std::shared_ptr<sys::ui::View> buttonsContainer = sys::ui::make<sys::ui::View>();
    const std::shared_ptr<sys::ui::Button> acceptAll = sys::ui::make<sys::ui::Button>();
    const std::shared_ptr<sys::ui::Button> denyNonEssential = sys::ui::make<sys::ui::Button>();
    const std::shared_ptr<SettingsTableViewContainer> settingsTable =
        sys::ui::make<SettingsTableViewContainer>();
};

class SettingsViewController : public frittlesca::FrittleViewController<SettingsView> {
public:
    using FrittleViewController::FrittleViewController;
    void loadView() override;
    void viewDidDisappear(bool animated) override;
};

} // namespace torvlegal
