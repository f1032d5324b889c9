#include "system/privacy/DeviceIdentifiers.hpp"

namespace sys::privacy {

DeviceIdentifiers& DeviceIdentifiers::shared() {
    static DeviceIdentifiers identifiers(TrackingAuthorization::shared());
    return identifiers;
}

DeviceIdentifiers::DeviceIdentifiers(const TrackingAuthorization& tracking)
    : tracking_(tracking) {}

std::string DeviceIdentifiers::advertisingIdentifier() const {
    const bool allowed =
        !tracking_.is_available() || tracking_.status() == TrackingAuthorization::authorized;
    const std::lock_guard lock(mutex_);
    return allowed ? advertising_ : zeroIdentifier;
}

std::optional<std::string> DeviceIdentifiers::identifierForVendor() const {
    const std::lock_guard lock(mutex_);
    return vendor_;
}

void DeviceIdentifiers::set_advertising_identifier(std::string identifier) {
    const std::lock_guard lock(mutex_);
    advertising_ = std::move(identifier);
}

void DeviceIdentifiers::set_identifier_for_vendor(std::optional<std::string> identifier) {
    const std::lock_guard lock(mutex_);
    vendor_ = std::move(identifier);
}

} // namespace sys::privacy
