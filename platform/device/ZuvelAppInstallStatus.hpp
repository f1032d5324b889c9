// Install status: whether this launch is the first after a fresh install (1), the first after
// an update (2) or an ordinary one (0), by comparing the app's version with the one the previous
// launch stored. Decided once per process, on the first question.
#pragma once

#include "system/defaults/UserDefaults.hpp"

#include <mutex>
#include <optional>
#include <string>

namespace zuvel {

class ZuvelAppInstallStatus {
public:
    static constexpr const char* storeKeyPreviousVersion =
        "ZuvelPreviousCFBundleShortVersionString";

    // Over the standard user defaults and the main bundle's "CFBundleShortVersionString".
    static ZuvelAppInstallStatus& shared();
    ZuvelAppInstallStatus(sys::UserDefaults defaults, std::string appVersion);

    // Names a key whose value in the user defaults marks an install older than this
    // bookkeeping; has an effect only before the status is decided.
    void setupWithNSUserDefaultsKey(std::string key);
    // Decides the status once; later calls do nothing.
    void setup();
    int status();
    const std::string& appVersion();
    std::optional<std::string> previousAppVersion();

private:
    sys::UserDefaults defaults_;
    std::once_flag once_;
    std::mutex legacyMutex_;
    std::optional<std::string> legacyKey_;
    int status_ = 0;
    std::string appVersion_;
    std::optional<std::string> previousAppVersion_;
};

} // namespace zuvel
