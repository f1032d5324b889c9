/*
 * Fills the backend client's platform record with functions that ask the device afresh on each
 * call, except for the locale, which is read once when the record is built.
 */
#include "libs/bootstrap/KestrinPlatformFacts.hpp"

#include "system/foundation/Locale.hpp"
#include "system/privacy/DeviceIdentifiers.hpp"
#include "system/ui/Device.hpp"

namespace wrapton {

kestrin::KestrinPlatform kestrinPlatformFacts(sys::ui::Application& application) {
    kestrin::KestrinPlatform platform;
    platform.advertisingIdentifier = []() -> std::optional<std::string> {
        const sys::UUID identifier =
            sys::privacy::DeviceIdentifiers::shared().advertisingIdentifier();
        // The all-zero identifier is turned into no value, so the client does not take it for a
        // real one shared by many devices.
        if (identifier == sys::UUID::fromString("00000000-0000-0000-0000-000000000000")) {
            return std::nullopt; // the platform gives zeros while tracking is not authorised
        }
        return identifier.uuidString();
    };
    platform.systemVersion = [] { return sys::ui::Device::current().systemVersion(); };
    platform.systemName = [] { return sys::ui::Device::current().systemName(); };
    platform.hardwareModelIdentifier = [] { return sys::ui::Device::current().modelIdentifier(); };
    platform.model = [] { return sys::ui::Device::current().model(); };
    platform.identifierForVendor = []() -> std::optional<std::string> {
        const auto identifier = sys::privacy::DeviceIdentifiers::shared().identifierForVendor();
        return identifier ? std::optional(identifier->uuidString()) : std::nullopt;
    };
    // A snapshot: a locale changed later does not show in this record.
    const sys::Locale locale = sys::Locale::current();
    platform.locale = {locale.identifier, locale.languageCode(), locale.regionCode()};
    // Held by reference, so the application object must outlive the returned record and its
    // copies.
    platform.isApplicationInBackground = [&application] {
        return application.applicationState() == sys::ui::ApplicationState::background;
    };
    return platform;
}

} // namespace wrapton
