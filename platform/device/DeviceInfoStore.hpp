// The device-information store: identifiers and tokens that must survive a restart, in a
// user-defaults suite of their own, with four fields mirrored into the keychain so that they
// survive a reinstall. The authentication data lives in the keychain only, never in the suite.
#pragma once

#include "system/defaults/PropertyListValue.hpp"
#include "system/defaults/UserDefaults.hpp"
#include "system/security/KeychainStore.hpp"

#include <concepts>
#include <optional>
#include <string>

namespace tilvane {

// A field of the store and the key text it is kept under.
class InfoField {
public:
    enum class Case {
        permission,
        deviceId,
        appTrackId,
        subAppTrackId,
        marlowTrackIDs,
        marlowConfig,
        marlowMissedReason,
        geoip2Region,
        authData,
        attributionAdjust,
        attributionApple,
        userId,
        appsFlyerUID,
        firebaseAppInstanceId,
        pushToken,
        fcmToken,
        originalAppVersion,
        dataSharingConsent,
        email,
    };

    // Every case but `permission`, which carries a name.
    InfoField(Case fieldCase);
    static InfoField permission(std::string name);

    Case fieldCase() const { return case_; }
    std::string key() const;
    // Written into the keychain beside the suite.
    bool isMirrored() const;
    // Looked up in the keychain when the suite has no value.
    bool isRestored() const;

private:
    InfoField(Case fieldCase, std::string name);

    Case case_;
    std::string name_;
};

class DeviceInfoStore {
public:
    static constexpr const char* suiteName = "com.tilvane.device.info.storage";

    // The app's store: the suite above and the app's keychain, service the bundle identifier.
    static DeviceInfoStore& shared();

    DeviceInfoStore(sys::UserDefaults suite, sys::security::KeychainStore& keychain,
                    std::string service);

    // The text-keyed face: the suite only. Nothing removes the key.
    void setInfo(std::optional<sys::PropertyListValue> value, const std::string& key);
    std::optional<sys::PropertyListValue> info(const std::string& key) const;

    // The typed face: the suite, then the keychain mirror of the mirrored fields (nothing
    // deletes the item, a text replaces it, any other kind leaves it). `authData` goes to the
    // keychain alone (text or bytes); its suite key is cleared.
    void setInfo(std::optional<sys::PropertyListValue> value, const InfoField& field);
    // The value when it is of kind T; a missing value of `appTrackId` or `subAppTrackId` is
    // restored from the keychain into the suite.
    // `authData` reads as the bytes it was given, or as their text.
    template <class T>
    std::optional<T> info(const InfoField& field) const {
        if (field.fieldCase() == InfoField::Case::authData) {
            auto bytes = secretData(field);
            if constexpr (std::same_as<T, sys::Data>) {
                return bytes;
            } else if constexpr (std::same_as<T, std::string>) {
                return bytes ? std::optional<T>(sys::stringFromData(*bytes)) : std::nullopt;
            } else {
                return std::nullopt;
            }
        }
        if (auto value = typedValue(field)) {
            return value->template as<T>();
        }
        return std::nullopt;
    }

private:
    std::optional<sys::PropertyListValue> typedValue(const InfoField& field) const;
    std::optional<sys::Data> secretData(const InfoField& field) const;
    std::optional<std::string> keychainText(const std::string& key) const;
    std::optional<sys::Data> keychainData(const std::string& key) const;
    void writeKeychain(const std::string& key, const std::optional<sys::Data>& value);

    mutable sys::UserDefaults suite_;
    sys::security::KeychainStore& keychain_;
    std::string service_;
};

} // namespace tilvane
