// Device and app facts of the device-information module: identifiers, tracking state, model,
// system, locale, time zone, carrier and the version the user first downloaded. Facts that
// cannot change while the app runs are computed once, on first read, from any thread.
#pragma once

#include "platform/device/DeviceInfoStore.hpp"
#include "platform/device/DeviceProfile.hpp"
#include "system/privacy/DeviceIdentifiers.hpp"
#include "system/privacy/TrackingAuthorization.hpp"
#include "system/runtime/Executor.hpp"

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace tilvane {

class Device {
public:
    // Reads the original application version out of the store receipt at the path; nothing
    // when the receipt cannot be read or has none.
    using ReceiptReader =
        std::function<std::optional<std::string>(const std::filesystem::path& receipt)>;

    struct Services {
        DeviceInfoStore& store;
        sys::privacy::DeviceIdentifiers& identifiers;
        sys::privacy::TrackingAuthorization& tracking;
        // Where the receipt is read, at utility priority.
        sys::Executor& background;
        std::optional<std::filesystem::path> receiptURL;
        ReceiptReader readReceipt;
    };

    // The facts of this run: the profile of the settings, the app's store and the platform's
    // identifiers. Set the receipt reader before the first read of `originalAppVersion`.
    static Device& shared();
    static void setReceiptReader(ReceiptReader reader);

    Device(DeviceProfile profile, Services services);

    // Read live on every call.
    std::string idfa() const;
    std::optional<std::string> idfv() const;
    bool isAdvertisingTrackingEnabled() const;
    // "not_determined", "restricted", "denied", "authorized" or "unknown"; before tracking
    // authorisation existed, "authorized" when advertising tracking is on, else "denied".
    std::string appTrackingAuthorizationStatus() const;

    // Stored under "device_id" at the first computation: the advertising identifier while
    // tracking is authorised, else the vendor identifier; a stored text always wins.
    std::optional<std::string> deviceId() const;

    std::string deviceType() const;
    static std::string osName() { return "iOS"; }
    std::string osVersion() const;
    std::optional<std::string> deviceName() const;
    std::optional<std::string> hardwareName() const;
    std::optional<std::string> osBuild() const;
    std::optional<std::string> bundleIdentifier() const;
    std::optional<std::string> buildVersion() const;
    std::optional<std::string> appVersion() const;
    std::optional<std::string> languageCode() const;
    std::optional<std::string> countryCode() const;
    std::string localeIdentifier() const;
    std::string preferredLocaleIdentifier() const;
    // Language and script of the preferred locale joined by "-" ("zh-Hans", "en").
    std::string preferredLanguage() const;
    std::optional<std::string> timeZone() const;
    std::string timeZoneIdentifier() const;
    std::string modelName() const;
    bool isIPad() const;
    // iPhone 4, 4S, 5, 5c, 5s and the first iPhone SE.
    bool isSmall() const;

    // Settable facts: a set value replaces the computed one (which is computed first, so that
    // it cannot overwrite the set value later). Setting does not touch the store.
    std::optional<std::string> carrierName() const;
    std::optional<std::string> carrierISO() const;
    void setCarrierName(std::optional<std::string> name);
    void setCarrierISO(std::optional<std::string> iso);
    // From the store; else nothing at first, while the receipt is read in the background and
    // its version stored and cached for later reads.
    std::optional<std::string> originalAppVersion() const;
    void setOriginalAppVersion(std::optional<std::string> version);

    // Kernel value reads: the value, or nothing with one line on the standard output, the
    // error text, a blank and the result code.
    static std::optional<std::string> readSysctlbByName(const std::optional<std::string>& value,
                                                        const std::string& errorLog);

    DeviceInfoStore& store() const { return services_.store; }

private:
    struct Facts;
    const Facts& facts() const;
    void computeCarrier() const;
    void computeOriginalAppVersion() const;
    bool systemFromVersion14() const;

    DeviceProfile profile_;
    Services services_;

    mutable std::once_flag factsOnce_;
    mutable std::shared_ptr<const Facts> facts_;
    mutable std::once_flag deviceIdOnce_;
    mutable std::optional<std::string> deviceId_;

    mutable std::once_flag carrierOnce_;
    mutable std::mutex carrierMutex_;
    mutable std::optional<std::string> carrierName_;
    mutable std::optional<std::string> carrierISO_;

    mutable std::once_flag originalOnce_;
    // Shared with the background read, which may outlive a test's device.
    struct OriginalVersion {
        std::mutex mutex;
        std::optional<std::string> value;
    };
    std::shared_ptr<OriginalVersion> original_ = std::make_shared<OriginalVersion>();
};

} // namespace tilvane
