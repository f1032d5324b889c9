// Stands for the platform's device identifiers: the advertising identifier and the vendor's one.
#pragma once

#include "system/privacy/TrackingAuthorization.hpp"

#include <mutex>
#include <optional>
#include <string>

namespace sys::privacy {

// Identifiers are UUID texts set by a test or by the configuration.
class DeviceIdentifiers {
public:
    static constexpr const char* zeroIdentifier = "00000000-0000-0000-0000-000000000000";

    static DeviceIdentifiers& shared();

    explicit DeviceIdentifiers(const TrackingAuthorization& tracking);

    // The configured identifier while tracking is authorised (or the system predates tracking
    // authorisation); the all-zero identifier otherwise, as the platform gives.
    std::string advertisingIdentifier() const;
    // Absent until configured, as on a device that has not given one yet.
    std::optional<std::string> identifierForVendor() const;

    void set_advertising_identifier(std::string identifier);
    void set_identifier_for_vendor(std::optional<std::string> identifier);

private:
    const TrackingAuthorization& tracking_;
    mutable std::mutex mutex_;
    std::string advertising_ = zeroIdentifier;
    std::optional<std::string> vendor_;
};

} // namespace sys::privacy
