/*
 * Supplies the ads module's shared helpers: conversions between mediators and their names or raw
 * numbers, the choice of a controller to present from, the setter that announces a refresh
 * interval appearing or disappearing, and the tagged log call.
 */
#include "platform/config/AdsModule.hpp"

#include "platform/device/TilvLog.hpp"
#include "system/foundation/NotificationCenter.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Window.hpp"

#include <array>

namespace tilvane {

std::optional<Mediator> mediatorFromConfigName(std::string_view name) {
    if (name == "applovin") {
        return Mediator::applovin;
    }
    if (name == "admob") {
        return Mediator::admob;
    }
    // The names "amazon", "smaato" and "none" also end here, although mediatorText can produce
    // them.
    return std::nullopt;
}

std::optional<Mediator> mediatorFromRawValue(std::int64_t value) {
    // Relies on none being the last enumerator and on values without gaps from 0.
    if (value < 0 || value > static_cast<std::int64_t>(Mediator::none)) {
        return std::nullopt;
    }
    return static_cast<Mediator>(value);
}

std::string_view mediatorText(Mediator mediator) {
    // Indexed by the enumerator's value, so the order must match the enum; at throws for a value
    // beyond the table.
    static constexpr std::array<std::string_view, 5> texts{"applovin", "admob", "amazon", "smaato",
                                                           "none"};
    return texts.at(static_cast<std::size_t>(mediator));
}

std::ostream& operator<<(std::ostream& stream, Mediator mediator) {
    return stream << mediatorText(mediator);
}

std::shared_ptr<sys::ui::ViewController> defaultViewControllerForPresenting() {
    const sys::ui::Application& application = sys::ui::Application::shared();
    std::shared_ptr<sys::ui::ViewController> controller;
    if (const auto windows = application.windows(); !windows.empty()) {
        controller = windows.front()->rootViewController();
    }
    if (!controller) {
        if (const auto key = application.keyWindow()) {
            controller = key->rootViewController();
        }
    }
    if (!controller) {
        return sys::ui::make<sys::ui::ViewController>();
    }
    // Climbs to the topmost presented controller but stops below one that is being dismissed: if A
    // presents B and B presents a departing C, the result is B.
    while (const auto presented = controller->presentedViewController()) {
        if (presented->isBeingDismissed()) {
            break;
        }
        controller = presented;
    }
    return controller;
}

void AdsManagerConfig::Settings::setBannerRefreshInterval(std::optional<double> seconds) {
    // Compared before the store: going from empty to 30 posts, going from 30 to 60 does not.
    const bool presenceChanged = seconds.has_value() != bannerRefreshInterval_.has_value();
    bannerRefreshInterval_ = seconds;
    if (presenceChanged) {
        sys::NotificationCenter::defaultCenter().post(
            std::string(bannerPrecacheChangedNotification), this);
    }
}

void adsLog(std::string_view message) {
    TilvLog::log("[ADS] " + std::string(message));
}

} // namespace tilvane
