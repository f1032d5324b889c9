/*
 * Answers questions about the device and the app from a fixed profile and a set of services.
 * Tracking state and the platform identifiers are asked afresh on each call, while the profile
 * facts, the device id and the carrier are worked out once, each group under its own once_flag, so
 * that any thread may come first. The original app version comes from the store or, failing that,
 * from a receipt read posted to the background executor, which fills both the store and a shared
 * cache. Getters of settable values run the computation before they take the value's mutex.
 */
#include "platform/device/Device.hpp"

#include "platform/device/DeviceModelTable.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/foundation/TimeZone.hpp"
#include "system/runtime/ThreadPool.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <iostream>
#include <vector>

namespace tilvane {
namespace {

using Status = sys::privacy::TrackingAuthorization::RawStatus;

// The parts of a locale identifier such as "zh-Hans-CN" or "de_DE".
struct LocaleParts {
    std::optional<std::string> language;
    std::optional<std::string> script;
    std::optional<std::string> region;
};

// Cuts the identifier at "-" and "_" and stops at "@" or ".", so "de_DE@currency=EUR" gives the
// parts "de" and "DE". The language is taken by position, script and region by length: in
// "zh-Hans-CN" the four letters of "Hans" make it the script and "CN" becomes the region.
LocaleParts splitLocale(const std::string& identifier) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : identifier) {
        if (c == '-' || c == '_' || c == '@' || c == '.') {
            if (c == '@' || c == '.') {
                break;
            }
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    // The last part has no separator behind it and is added here. This also means that parts holds
    // at least one entry, even for an empty identifier, which front() below relies on.
    parts.push_back(part);
    LocaleParts result;
    if (!parts.front().empty()) {
        result.language = parts.front();
    }
    for (std::size_t i = 1; i < parts.size(); ++i) {
        // A script counts only ahead of the region, and the first match of each kind stays.
        if (parts[i].size() == 4 && !result.script && !result.region) {
            result.script = parts[i];
        } else if ((parts[i].size() == 2 || parts[i].size() == 3) && !result.region) {
            result.region = parts[i];
        }
    }
    return result;
}

std::string timeZoneAbbreviation(const std::string& identifier) {
    return sys::TimeZone{identifier}.abbreviation();
}

// Tells hardware identifiers from others, such as the processor name a simulator may report;
// modelName and isIPad fall back on the screen idiom for those others.
bool isDeviceIdentifier(const std::string& identifier) {
    return identifier.starts_with("iPhone") || identifier.starts_with("iPad") ||
           identifier.starts_with("iPod");
}

// Guards the process-wide reader. It is also held while the reader runs, so a reader must not call
// setReceiptReader, which would wait for the same mutex.
std::mutex receiptReaderMutex;
Device::ReceiptReader& sharedReceiptReader() {
    static Device::ReceiptReader reader;
    return reader;
}

} // namespace

// Defined here only, so the header needs no more than a declaration. Once facts() has published an
// instance, it is not changed again.
struct Device::Facts {
    std::string deviceType;
    std::string osVersion;
    std::optional<std::string> deviceName;
    std::optional<std::string> hardwareName;
    std::optional<std::string> osBuild;
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> buildVersion;
    std::optional<std::string> appVersion;
    std::optional<std::string> languageCode;
    std::optional<std::string> countryCode;
    std::string localeIdentifier;
    std::string preferredLocaleIdentifier;
    std::string preferredLanguage;
    std::optional<std::string> timeZone;
    std::string timeZoneIdentifier;
    std::string modelName;
    bool isIPad = false;
    bool isSmall = false;
};

Device& Device::shared() {
    // The receipt lambda looks the reader up when it is called, not when the device is built, so a
    // reader set after the first shared() still counts. It must be in place before the background
    // read runs, because that read is posted only once for each device.
    static Device device(
        DeviceProfile::current(),
        Services{DeviceInfoStore::shared(), sys::privacy::DeviceIdentifiers::shared(),
                 sys::privacy::TrackingAuthorization::shared(), sys::globalQueue(),
                 sys::Bundle::main().appStoreReceiptURL(),
                 [](const std::filesystem::path& receipt) -> std::optional<std::string> {
                     const std::lock_guard lock(receiptReaderMutex);
                     const auto& reader = sharedReceiptReader();
                     return reader ? reader(receipt) : std::nullopt;
                 }});
    return device;
}

void Device::setReceiptReader(ReceiptReader reader) {
    const std::lock_guard lock(receiptReaderMutex);
    sharedReceiptReader() = std::move(reader);
}

Device::Device(DeviceProfile profile, Services services)
    : profile_(std::move(profile))
    , services_(std::move(services)) {}

std::string Device::idfa() const {
    return services_.identifiers.advertisingIdentifier().uuidString();
}

std::optional<std::string> Device::idfv() const {
    if (auto vendor = services_.identifiers.identifierForVendor()) {
        return vendor->uuidString();
    }
    return std::nullopt;
}

// Where the tracking service is not available there is no permission to ask for, and tracking
// counts as enabled.
bool Device::isAdvertisingTrackingEnabled() const {
    return services_.tracking.status() == sys::privacy::TrackingAuthorization::authorized ||
           !services_.tracking.isAvailable();
}

bool Device::systemFromVersion14() const {
    return services_.tracking.isAvailable() && std::atoi(profile_.systemVersion.c_str()) >= 14;
}

std::string Device::appTrackingAuthorizationStatus() const {
    // Below version 14 there are only two answers: any status but authorized, an undecided one
    // included, reads as "denied".
    if (!systemFromVersion14()) {
        return isAdvertisingTrackingEnabled() ? "authorized" : "denied";
    }
    switch (services_.tracking.status()) {
    case 0:
        return "not_determined";
    case 1:
        return "restricted";
    case 2:
        return "denied";
    case 3:
        return "authorized";
    default:
        return "unknown";
    }
}

std::optional<std::string> Device::deviceId() const {
    // Runs once for each device object, so a change of tracking permission later in the run does
    // not change the id. Afterwards deviceId_ is no longer written, which is why it is returned
    // without a lock.
    std::call_once(deviceIdOnce_, [&] {
        if (auto stored = services_.store.info<std::string>(InfoField::Case::deviceId)) {
            deviceId_ = stored;
            return;
        }
        const bool useAdvertising = systemFromVersion14()
                                        ? appTrackingAuthorizationStatus() == "authorized"
                                        : isAdvertisingTrackingEnabled();
        std::optional<std::string> chosen = useAdvertising ? std::optional(idfa()) : idfv();
        // Without a vendor identifier nothing is stored. This object then keeps returning nothing,
        // but a later run finds the store empty and tries again.
        if (chosen) {
            services_.store.setInfo(sys::PropertyListValue(*chosen), InfoField::Case::deviceId);
        }
        deviceId_ = chosen;
    });
    return deviceId_;
}

// The caller passes the value in; this method only reports a missing one, for example as "Failed
// to obtain hw.model -1", and hands the value back unchanged.
std::optional<std::string> Device::readSysctlbByName(const std::optional<std::string>& value,
                                                     const std::string& errorLog) {
    if (!value) {
        // The kernel's "no such value" result.
        std::cout << errorLog << " " << -1 << std::endl;
    }
    return value;
}

const Device::Facts& Device::facts() const {
    // Everything is built in a local object and published by the last step. If a step throws,
    // call_once leaves the flag unset and the next caller starts again with nothing half filled in
    // view.
    std::call_once(factsOnce_, [&] {
        auto facts = std::make_shared<Facts>();
        facts->deviceType = profile_.model;
        // Turns a model such as "iPod touch" into "iPodtouch".
        std::erase_if(facts->deviceType, [](char c) { return c == ' '; });
        facts->osVersion = profile_.systemVersion;
        facts->deviceName =
            readSysctlbByName(profile_.modelIdentifier, "Failed to obtain hw.machine");
        facts->hardwareName =
            readSysctlbByName(profile_.hardwareModel, "Failed to obtain hw.model");
        facts->osBuild = readSysctlbByName(profile_.osBuild, "Failed to obtain kern.osversion");
        facts->bundleIdentifier = sys::Bundle::main().bundleIdentifier();
        facts->buildVersion = sys::Bundle::main().infoString("CFBundleVersion");
        facts->appVersion = sys::Bundle::main().infoString("CFBundleShortVersionString");
        const LocaleParts locale = splitLocale(profile_.localeIdentifier);
        facts->languageCode = locale.language;
        facts->countryCode = locale.region;
        facts->localeIdentifier = profile_.localeIdentifier;
        facts->preferredLocaleIdentifier = profile_.preferredLanguages.empty()
                                               ? profile_.localeIdentifier
                                               : profile_.preferredLanguages.front();
        const LocaleParts preferred = splitLocale(facts->preferredLocaleIdentifier);
        // The hyphen is added only behind existing text: "zh-Hans-CN" gives "zh-Hans", "en-US"
        // gives "en", and a missing language leaves no leading hyphen.
        for (const auto& part : {preferred.language, preferred.script}) {
            if (part) {
                facts->preferredLanguage += (facts->preferredLanguage.empty() ? "" : "-") + *part;
            }
        }
        facts->timeZoneIdentifier = profile_.timeZoneIdentifier;
        facts->timeZone = timeZoneAbbreviation(profile_.timeZoneIdentifier);
        const std::string identifier = profile_.modelIdentifier.value_or("");
        const bool padScreen = profile_.idiom == sys::ui::UserInterfaceIdiom::pad;
        // The table has the first word. An identifier it lacks is kept as it stands when it has a
        // hardware prefix, so a newer model still shows something useful; anything else, a missing
        // identifier included, is named as a simulator by its screen idiom.
        if (auto model = qelt::deviceModelForIdentifier(identifier)) {
            facts->modelName = std::string(model->name);
        } else if (!isDeviceIdentifier(identifier)) {
            facts->modelName = padScreen ? "iPad Simulator" : "iPhone Simulator";
        } else {
            facts->modelName = identifier;
        }
        // The idiom decides only for identifiers without a hardware prefix; an "iPhone" identifier
        // stays a phone even with the pad idiom.
        facts->isIPad =
            identifier.starts_with("iPad") || (!isDeviceIdentifier(identifier) && padScreen);
        static constexpr std::array<std::string_view, 11> small{
            "iPhone3,1", "iPhone3,2", "iPhone3,3", "iPhone4,1", "iPhone5,1", "iPhone5,2",
            "iPhone5,3", "iPhone5,4", "iPhone6,1", "iPhone6,2", "iPhone8,4"};
        // Compares whole identifiers, so "iPhone8,4" is small and "iPhone8,1" is not, and a
        // simulator identifier does not match.
        facts->isSmall = std::ranges::find(small, identifier) != small.end();
        facts_ = std::move(facts);
    });
    return *facts_;
}

// This getter and the plain ones after it, down to isSmall, share one computation: the first call
// to any of them fills all facts and prints the lines for missing kernel values.
std::string Device::deviceType() const {
    return facts().deviceType;
}
std::string Device::osVersion() const {
    return facts().osVersion;
}
std::optional<std::string> Device::deviceName() const {
    return facts().deviceName;
}
std::optional<std::string> Device::hardwareName() const {
    return facts().hardwareName;
}
std::optional<std::string> Device::osBuild() const {
    return facts().osBuild;
}
std::optional<std::string> Device::bundleIdentifier() const {
    return facts().bundleIdentifier;
}
std::optional<std::string> Device::buildVersion() const {
    return facts().buildVersion;
}
std::optional<std::string> Device::appVersion() const {
    return facts().appVersion;
}
std::optional<std::string> Device::languageCode() const {
    return facts().languageCode;
}
std::optional<std::string> Device::countryCode() const {
    return facts().countryCode;
}
std::string Device::localeIdentifier() const {
    return facts().localeIdentifier;
}
std::string Device::preferredLocaleIdentifier() const {
    return facts().preferredLocaleIdentifier;
}
std::string Device::preferredLanguage() const {
    return facts().preferredLanguage;
}
std::optional<std::string> Device::timeZone() const {
    return facts().timeZone;
}
std::string Device::timeZoneIdentifier() const {
    return facts().timeZoneIdentifier;
}
std::string Device::modelName() const {
    return facts().modelName;
}
bool Device::isIPad() const {
    return facts().isIPad;
}
bool Device::isSmall() const {
    return facts().isSmall;
}

// Takes carrierMutex_ itself, so callers must run it before they lock; std::mutex is not
// recursive. Without a carrier in the profile both values stay empty.
void Device::computeCarrier() const {
    std::call_once(carrierOnce_, [&] {
        const std::lock_guard lock(carrierMutex_);
        if (profile_.carrier) {
            carrierName_ = profile_.carrier->name;
            carrierISO_ = profile_.carrier->isoCountryCode;
        }
    });
}

std::optional<std::string> Device::carrierName() const {
    computeCarrier();
    const std::lock_guard lock(carrierMutex_);
    return carrierName_;
}

std::optional<std::string> Device::carrierISO() const {
    computeCarrier();
    const std::lock_guard lock(carrierMutex_);
    return carrierISO_;
}

// Once the computation is done it cannot run again, so a set value stays, and setting nothing
// clears the name instead of bringing the profile's one back.
void Device::setCarrierName(std::optional<std::string> name) {
    computeCarrier();
    const std::lock_guard lock(carrierMutex_);
    carrierName_ = std::move(name);
}

void Device::setCarrierISO(std::optional<std::string> iso) {
    computeCarrier();
    const std::lock_guard lock(carrierMutex_);
    carrierISO_ = std::move(iso);
}

// Looks in the store first and posts the receipt read only when no text is there. The flag is
// spent either way: a missing or unreadable receipt is not tried again by this object, but since
// nothing was stored, a later run will.
void Device::computeOriginalAppVersion() const {
    std::call_once(originalOnce_, [&] {
        if (auto stored = services_.store.info<std::string>(InfoField::Case::originalAppVersion)) {
            const std::lock_guard lock(original_->mutex);
            original_->value = stored;
            return;
        }
        const auto receipt = services_.receiptURL;
        if (!receipt || !services_.readReceipt) {
            return;
        }
        // The task copies what it needs and shares original_, so it does not touch the device
        // itself. The store is captured by reference and has to outlive the task.
        services_.background.post([original = original_, receipt = *receipt,
                                   read = services_.readReceipt, &store = services_.store] {
            // With an error code, exists does not throw; a failed check counts as no receipt.
            std::error_code error;
            if (!std::filesystem::exists(receipt, error)) {
                return;
            }
            // The receipt is read before the mutex is taken, so originalAppVersion does not wait
            // for file access and returns nothing in the meantime.
            auto version = read(receipt);
            if (!version) {
                return;
            }
            store.setInfo(sys::PropertyListValue(*version), InfoField::Case::originalAppVersion);
            const std::lock_guard lock(original->mutex);
            original->value = version;
        });
    });
}

std::optional<std::string> Device::originalAppVersion() const {
    computeOriginalAppVersion();
    const std::lock_guard lock(original_->mutex);
    return original_->value;
}

void Device::setOriginalAppVersion(std::optional<std::string> version) {
    computeOriginalAppVersion();
    const std::lock_guard lock(original_->mutex);
    original_->value = std::move(version);
}

} // namespace tilvane
