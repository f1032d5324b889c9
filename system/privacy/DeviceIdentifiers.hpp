// Stands for the platform's device identifiers: the advertising identifier and the vendor's one.
#pragma once

#include "system/foundation/UUID.hpp"
#include "system/privacy/TrackingAuthorization.hpp"

#include <mutex>
#include <optional>

namespace sys::privacy {

// The identifiers are set by a test or by the configuration.
class DeviceIdentifiers {
public:
    // 00000000-0000-0000-0000-000000000000
    static UUID zeroIdentifier();

    static DeviceIdentifiers& shared();

    explicit DeviceIdentifiers(const TrackingAuthorization& tracking);

    // The configured identifier while tracking is authorised (or the system predates tracking
    // authorisation); the all-zero identifier otherwise, as the platform gives.
    UUID advertisingIdentifier() const;
    // Absent until configured, as on a device that has not given one yet.
    std::optional<UUID> identifierForVendor() const;

    void setAdvertisingIdentifier(UUID identifier);
    void setIdentifierForVendor(std::optional<UUID> identifier);

private:
    const TrackingAuthorization& tracking_;
    mutable std::mutex mutex_;
    UUID advertising_ = zeroIdentifier();
    std::optional<UUID> vendor_;
};

} // namespace sys::privacy
