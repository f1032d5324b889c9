/*
 * Keeps named values in a user-defaults suite and copies or diverts some of them to the keychain.
 * InfoField supplies the key text and the routing of a field, and the typed setInfo and info
 * follow it: the secret field goes to the keychain alone, the others to the suite, with a mirror
 * for some. Reads prefer the suite and turn to the keychain only for restored fields, writing what
 * they find back. The text-keyed calls bypass this routing.
 */
#include "platform/device/DeviceInfoStore.hpp"

#include "system/bundle/Bundle.hpp"
#include "system/runtime/Fatal.hpp"

namespace tilvane {
namespace {

using Case = InfoField::Case;
using sys::security::KeychainAttributes;

// The authentication data is a secret: keychain only.
constexpr Case secretField = Case::authData;

} // namespace

InfoField::InfoField(Case fieldCase)
    : case_(fieldCase) {}

// Reached only through permission(); for the other cases name_ stays empty and key() does not use
// it.
InfoField::InfoField(Case fieldCase, std::string name)
    : case_(fieldCase)
    , name_(std::move(name)) {}

InfoField InfoField::permission(std::string name) {
    return InfoField(Case::permission, std::move(name));
}

// These texts are the storage format: changing one, even its spelling, leaves values already kept
// under the old text out of reach. A permission named "camera" is kept under "permission_camera".
std::string InfoField::key() const {
    switch (case_) {
    case Case::permission:
        return "permission_" + name_;
    case Case::deviceId:
        return "device_id";
    case Case::appTrackId:
        return "appTrackId";
    case Case::subAppTrackId:
        return "subAppTrackId";
    case Case::marlowTrackIDs:
        return "marlowTrackIDs";
    case Case::marlowConfig:
        return "marlow_config";
    case Case::marlowMissedReason:
        return "marlow_missed_reason";
    case Case::geoip2Region:
        return "GEOIP2-ISO-REGION";
    case Case::authData:
        return "autentication_data";
    case Case::attributionAdjust:
        return "attribution_adjust";
    case Case::attributionApple:
        return "attribution_apple";
    case Case::userId:
        return "user_id";
    case Case::appsFlyerUID:
        return "apps_flyer_uid";
    case Case::firebaseAppInstanceId:
        return "firebase_analytics_app_instance_id";
    case Case::pushToken:
        return "push_token";
    case Case::fcmToken:
        return "fcm_token";
    case Case::originalAppVersion:
        return "original_app_version";
    case Case::dataSharingConsent:
        return "data_sharing_consent";
    case Case::email:
        return "email";
    }
    return {};
}

bool InfoField::isMirrored() const {
    return case_ == Case::appTrackId || case_ == Case::subAppTrackId ||
           case_ == Case::marlowTrackIDs || case_ == Case::originalAppVersion;
}

// Has to stay within the mirrored fields, since typedValue would otherwise look for a keychain
// item that setInfo does not write.
bool InfoField::isRestored() const {
    return case_ == Case::appTrackId || case_ == Case::subAppTrackId;
}

DeviceInfoStore& DeviceInfoStore::shared() {
    // The lambda runs once, on first use. The suite must exist before it is dereferenced, so
    // failing to open it is fatal.
    static DeviceInfoStore store = [] {
        auto suite = sys::UserDefaults::suite(suiteName);
        if (!suite) {
            sys::fatal("The device information suite cannot be opened");
        }
        return DeviceInfoStore(*suite, sys::security::KeychainStore::shared(),
                               sys::Bundle::main().bundleIdentifier().value_or(""));
    }();
    return store;
}

// The keychain is held by reference and must outlive the store.
DeviceInfoStore::DeviceInfoStore(sys::UserDefaults suite, sys::security::KeychainStore& keychain,
                                 std::string service)
    : suite_(std::move(suite))
    , keychain_(keychain)
    , service_(std::move(service)) {}

// Works on the suite even when the key belongs to a mirrored field. Removing "appTrackId" this way
// leaves its keychain item, and the next typed read brings the value back.
void DeviceInfoStore::setInfo(std::optional<sys::PropertyListValue> value, const std::string& key) {
    if (value) {
        suite_.set(std::move(*value), key);
    } else {
        suite_.removeObject(key);
    }
}

std::optional<sys::PropertyListValue> DeviceInfoStore::info(const std::string& key) const {
    return suite_.object(key);
}

void DeviceInfoStore::setInfo(std::optional<sys::PropertyListValue> value, const InfoField& field) {
    const std::string key = field.key();
    // This branch must return before the general path below, which would write the secret into the
    // suite. A value that is neither text nor bytes leaves the earlier keychain item as it was.
    if (field.fieldCase() == secretField) {
        // A value kept in the clear by an earlier version goes away with the first write.
        suite_.removeObject(key);
        if (!value) {
            writeKeychain(key, std::nullopt);
        } else if (auto text = value->as<std::string>()) {
            writeKeychain(key, sys::dataFromString(*text));
        } else if (auto bytes = value->as<sys::Data>()) {
            writeKeychain(key, *bytes);
        }
        return;
    }
    const bool removes = !value;
    // The text is taken out before the value is moved into the suite, because the moved-from value
    // can no longer be relied on for the mirror.
    const std::optional<std::string> text = value ? value->as<std::string>() : std::nullopt;
    // The string key selects the text-keyed overload, so this is not a recursion.
    setInfo(std::move(value), key);
    if (!field.isMirrored()) {
        return;
    }
    if (removes) {
        writeKeychain(key, std::nullopt);
    } else if (text) {
        writeKeychain(key, sys::dataFromString(*text));
    }
}

std::optional<sys::PropertyListValue> DeviceInfoStore::typedValue(const InfoField& field) const {
    const std::string key = field.key();
    // Any suite value ends the search, even one of a kind the caller did not ask for; info then
    // returns nothing without trying the keychain.
    if (auto value = suite_.object(key)) {
        return value;
    }
    if (field.isRestored()) {
        if (auto text = keychainText(key)) {
            // Writing the text back lets later reads stop at the suite. This write inside a const
            // method is why suite_ is mutable.
            suite_.set(*text, key);
            return sys::PropertyListValue(*text);
        }
    }
    return std::nullopt;
}

std::optional<sys::Data> DeviceInfoStore::secretData(const InfoField& field) const {
    return keychainData(field.key());
}

// Class, service and account identify the item and must match those in writeKeychain. A failed
// lookup and an absent item both come back as nothing, so callers cannot tell them apart.
std::optional<sys::Data> DeviceInfoStore::keychainData(const std::string& key) const {
    KeychainAttributes query;
    query.itemClass = sys::security::ItemClass::genericPassword;
    query.service = service_;
    query.account = key;
    // Without this the query could succeed but bring back no bytes.
    query.returnData = true;
    std::optional<sys::Data> result;
    if (keychain_.copyMatching(query, result) != sys::security::status::success) {
        return std::nullopt;
    }
    return result;
}

std::optional<std::string> DeviceInfoStore::keychainText(const std::string& key) const {
    if (auto bytes = keychainData(key)) {
        return sys::stringFromData(*bytes);
    }
    return std::nullopt;
}

// Removes before adding, because the keychain refuses a second item with the same class, service
// and account. The identity carries no data, so the removal matches whatever the old contents are;
// with no value the method ends there and serves as a delete.
void DeviceInfoStore::writeKeychain(const std::string& key, const std::optional<sys::Data>& value) {
    KeychainAttributes identity;
    identity.itemClass = sys::security::ItemClass::genericPassword;
    identity.service = service_;
    identity.account = key;
    // Keychain failures are ignored: the suite keeps the value either way.
    keychain_.remove(identity);
    if (value) {
        KeychainAttributes item = identity;
        item.valueData = *value;
        // Lets the item be read while the device is locked, once it has been unlocked after a
        // restart, so background work can still reach it.
        item.accessible = sys::security::Accessibility::afterFirstUnlock;
        keychain_.add(item);
    }
}

} // namespace tilvane
