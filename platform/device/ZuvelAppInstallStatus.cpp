/*
 * Derives the install status from a version text kept in the user defaults: each getter runs
 * setup() first, and its once flag lets the comparison and the store complete a single time per
 * object.
 */
#include "platform/device/ZuvelAppInstallStatus.hpp"

#include "system/bundle/Bundle.hpp"

namespace zuvel {

ZuvelAppInstallStatus& ZuvelAppInstallStatus::shared() {
    static ZuvelAppInstallStatus status = [] {
        return ZuvelAppInstallStatus(
            sys::UserDefaults::standard(),
            sys::Bundle::main().infoString("CFBundleShortVersionString").value_or(""));
    }();
    return status;
}

ZuvelAppInstallStatus::ZuvelAppInstallStatus(sys::UserDefaults defaults, std::string appVersion)
    : defaults_(std::move(defaults))
    , appVersion_(std::move(appVersion)) {}

void ZuvelAppInstallStatus::setupWithNSUserDefaultsKey(std::string key) {
    const std::lock_guard lock(legacyMutex_);
    legacyKey_ = std::move(key);
}

void ZuvelAppInstallStatus::setup() {
    std::call_once(once_, [&] {
        previousAppVersion_ = defaults_.string(storeKeyPreviousVersion);
        if (!previousAppVersion_) {
            std::optional<std::string> legacyKey;
            {
                const std::lock_guard lock(legacyMutex_);
                legacyKey = legacyKey_;
            }
            // With no stored version, a value under the legacy key means an update (2), and no key
            // or no value a fresh install (1).
            status_ = legacyKey && defaults_.object(*legacyKey) ? 2 : 1;
        } else if (*previousAppVersion_ != appVersion_) {
            // Any difference counts, so going from "2.1" back to "2.0" also gives 2; equal
            // versions leave the initial 0.
            status_ = 2;
        }
        // Must follow the read above, or the version would be compared with itself.
        defaults_.set(appVersion_, storeKeyPreviousVersion);
    });
}

int ZuvelAppInstallStatus::status() {
    setup();
    return status_;
}

const std::string& ZuvelAppInstallStatus::appVersion() {
    setup();
    return appVersion_;
}

std::optional<std::string> ZuvelAppInstallStatus::previousAppVersion() {
    setup();
    return previousAppVersion_;
}

} // namespace zuvel
