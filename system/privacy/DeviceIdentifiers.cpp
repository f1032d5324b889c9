/*
 * Keeps two identifiers behind a mutex and gives out the advertising one only as the tracking
 * object, held by reference and so required to outlive this one, allows at each call.
 */
#include "system/privacy/DeviceIdentifiers.hpp"

namespace sys::privacy {

UUID DeviceIdentifiers::zeroIdentifier() {
    static const UUID zero = *UUID::fromString("00000000-0000-0000-0000-000000000000");
    return zero;
}

DeviceIdentifiers& DeviceIdentifiers::shared() {
    static DeviceIdentifiers identifiers(TrackingAuthorization::shared());
    return identifiers;
}

DeviceIdentifiers::DeviceIdentifiers(const TrackingAuthorization& tracking)
    : tracking_(tracking) {}

UUID DeviceIdentifiers::advertisingIdentifier() const {
    // Both reads lock the tracking object's own mutex and finish before this one is taken, so the
    // two are never held together.
    const bool allowed =
        !tracking_.isAvailable() || tracking_.status() == TrackingAuthorization::authorized;
    const std::lock_guard lock(mutex_);
    return allowed ? advertising_ : zeroIdentifier();
}

std::optional<UUID> DeviceIdentifiers::identifierForVendor() const {
    const std::lock_guard lock(mutex_);
    return vendor_;
}

void DeviceIdentifiers::setAdvertisingIdentifier(UUID identifier) {
    const std::lock_guard lock(mutex_);
    advertising_ = identifier;
}

void DeviceIdentifiers::setIdentifierForVendor(std::optional<UUID> identifier) {
    const std::lock_guard lock(mutex_);
    vendor_ = identifier;
}

} // namespace sys::privacy
