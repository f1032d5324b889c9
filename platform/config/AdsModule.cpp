#include "platform/config/AdsModule.hpp"

#include "platform/device/TilvLog.hpp"

namespace tilvane {

std::optional<Mediator> mediatorFromConfigName(std::string_view name) {
    if (name == "applovin") {
        return Mediator::applovin;
    }
    if (name == "admob") {
        return Mediator::admob;
    }
    return std::nullopt;
}

void adsLog(std::string_view message) {
    TilvLog::log("[ADS] " + std::string(message));
}

} // namespace tilvane
