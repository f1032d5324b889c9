// The app and device facts that the diagnostics engine adds to every event, behind two small
// replaceable interfaces, and the seven value functions built from them.
#pragma once

#include "libs/diagnostics/FailableOperations.hpp"
#include "libs/foundation/PlatformName.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/foundation/Locale.hpp"
#include "system/foundation/UUID.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace lurkwell {

struct MockableBundle {
    // "CFBundleShortVersionString" when it is text.
    std::function<std::optional<std::string>()> appVersion;
    // "CFBundleVersion" when it is text that reads wholly as a signed 64-bit decimal integer.
    std::function<std::optional<std::int64_t>()> buildNumber;

    // Reads the bundle's info values on every call; the bundle must outlive the value.
    static MockableBundle of(const sys::Bundle& bundle);
};

struct MockableDevice {
    std::function<tamblin::PlatformName()> platformName;
    std::function<std::string()> systemVersion;

    // The model from the hardware identifier; the system version of the current device.
    static MockableDevice current();
};

// An optional sign, then one or more digits and nothing else, within the signed 64-bit range.
std::optional<std::int64_t> buildNumberFromText(std::string_view text);

// "region", "locale", "device", "os_version", "app_version", "app_build_number" and
// "process_id", each read when asked for; the locale function is asked each time too, so a
// change of the user's locale shows at once.
ValueProviders metaEventInfo(std::function<sys::Locale()> locale, MockableDevice device,
                             MockableBundle bundle, sys::UUID processID);

} // namespace lurkwell
