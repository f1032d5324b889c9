/*
 * Builds a fresh profile on each call by merging the environment, an optional JSON file and the
 * system's own answers. The file is read once at the start of current(), and an absent or rejected
 * one becomes an empty object, so the later lookups need no special case. A member of the wrong
 * JSON type counts as missing, which lets the next source answer. Nothing is cached here, so a
 * changed variable or file is picked up by the next call.
 */
#include "platform/device/DeviceProfile.hpp"

#include "system/foundation/HardwareModel.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/Locale.hpp"
#include "system/foundation/RegularFile.hpp"
#include "system/ui/Device.hpp"

#include <cstdlib>
#include <iostream>

namespace tilvane {
namespace {

// A device profile names a few values.
constexpr std::size_t maximumProfileBytes = 1024 * 1024;

std::optional<std::string> environmentValue(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as unset, so it cannot blank out a value from the
    // file.
    return value && *value ? std::optional<std::string>(value) : std::nullopt;
}

sys::JSONNode readProfileFile() {
    const auto path = environmentValue("VELMORA_DEVICE_PROFILE");
    if (!path) {
        return sys::JSONNode::object();
    }
    // A thrown exception, an absent text and a document that is not an object all end at the one
    // warning below.
    try {
        if (const auto text =
                sys::readRegularFile(*path, maximumProfileBytes, sys::Links::follow)) {
            sys::JSONNode document = sys::JSONDecoder::parse(*text);
            if (document.is_object()) {
                return document;
            }
        }
    } catch (const std::exception&) {
    }
    std::cerr << "The device profile named by VELMORA_DEVICE_PROFILE is not a readable JSON "
                 "object; it is left out.\n";
    return sys::JSONNode::object();
}

std::optional<std::string> text(const sys::JSONNode& object, const char* key) {
    const auto found = object.find(key);
    if (found != object.end() && found->is_string()) {
        return found->get<std::string>();
    }
    return std::nullopt;
}

std::optional<std::string> firstOf(std::optional<std::string> first,
                                   std::optional<std::string> second) {
    return first ? first : second;
}

} // namespace

DeviceProfile DeviceProfile::current() {
    const sys::JSONNode file = readProfileFile();
    const sys::ui::Device& device = sys::ui::Device::current();
    DeviceProfile profile;
    profile.modelIdentifier =
        firstOf(environmentValue("VELMORA_DEVICE_MODEL"), text(file, "modelIdentifier"))
            .value_or(sys::hardwareModelIdentifier());
    profile.hardwareModel = text(file, "hardwareModel");
    profile.osBuild = text(file, "osBuild");
    profile.idiom = device.userInterfaceIdiom();
    // Any text other than "pad" gives phone, even "tablet"; without the member the system's idiom
    // stays.
    if (auto idiom = text(file, "idiom")) {
        profile.idiom =
            *idiom == "pad" ? sys::ui::UserInterfaceIdiom::pad : sys::ui::UserInterfaceIdiom::phone;
    }
    // The default depends on the idiom settled just above, so this has to come after it: a file
    // holding only "idiom": "pad" gives "iPad".
    profile.model =
        text(file, "model")
            .value_or(profile.idiom == sys::ui::UserInterfaceIdiom::pad ? "iPad" : "iPhone");
    profile.systemVersion = text(file, "systemVersion").value_or(device.systemVersion());
    profile.localeIdentifier = firstOf(environmentValue("VELMORA_LOCALE"), text(file, "locale"))
                                   .value_or(sys::Locale::current().identifier);
    if (auto found = file.find("preferredLanguages"); found != file.end() && found->is_array()) {
        for (const auto& language : *found) {
            // Entries that are not strings are dropped; the rest keep their order.
            if (language.is_string()) {
                profile.preferredLanguages.push_back(language.get<std::string>());
            }
        }
    }
    profile.timeZoneIdentifier =
        firstOf(environmentValue("VELMORA_TIME_ZONE"), text(file, "timeZone")).value_or("UTC");
    Carrier carrier;
    if (auto found = file.find("carrier"); found != file.end() && found->is_object()) {
        carrier.name = text(*found, "name");
        carrier.isoCountryCode = text(*found, "isoCountryCode");
        profile.carrier = carrier;
    }
    // A variable replaces one field and keeps the other from the file: with name "A" and code "fr"
    // there, a variable name "B" gives "B" and "fr". Either variable alone is enough to create a
    // carrier.
    if (auto name = environmentValue("VELMORA_CARRIER_NAME")) {
        carrier.name = name;
        profile.carrier = carrier;
    }
    if (auto iso = environmentValue("VELMORA_CARRIER_ISO")) {
        carrier.isoCountryCode = iso;
        profile.carrier = carrier;
    }
    return profile;
}

} // namespace tilvane
