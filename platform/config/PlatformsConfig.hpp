// The platform configuration shipped with the app: the service sections and the app's own
// free-form part, each in a main ("appstore") and a development ("dev") branch, with the reads
// that pick between them by environment.
#pragma once

#include "platform/config/ADSConfig.hpp"
#include "platform/config/AuthConfig.hpp"
#include "platform/config/ConfigError.hpp"
#include "platform/config/ConsentConfig.hpp"
#include "platform/config/FacebookConfig.hpp"
#include "platform/config/FirebaseConfig.hpp"
#include "platform/config/FreeFormValue.hpp"
#include "system/defaults/UserDefaults.hpp"
#include "system/foundation/Encoder.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tilvane {

// dev (0) prefers the development sections part by part; appstore (1) uses the main ones.
enum class PlatformsEnvironment : int { dev = 0, appstore = 1 };

class PlatformsConfig {
public:
    // The user-defaults suite the configuration opens.
    static constexpr const char* storageSuiteName = "com.tilvane.platforms";

    PlatformsConfig(std::shared_ptr<FacebookConfig> facebookConfig,
                    std::shared_ptr<FirebaseConfig> firebaseConfig,
                    std::shared_ptr<ADSConfig> adsConfig, std::shared_ptr<AuthConfig> authConfig,
                    std::shared_ptr<ConsentConfig> consentConfig,
                    std::optional<FreeFormObject> appConfig);

    // Decodes the JSON document. A main section that does not decode fails with its
    // ConfigError::parsing; a development section that does not decode is left out and its
    // error kept in `devConfigErrors` (and reported on the standard error). Missing or
    // non-object levels leave their parts absent; the app part is absent when "keys" is not
    // an object, and keeps every member it can read. A root that is not an object fails with
    // the JSON layer's type mismatch.
    static std::shared_ptr<PlatformsConfig> decode(std::string_view jsonText);
    // Writes every branch; absent sections as null. The development app part and the key are
    // not written.
    void encode(sys::Encoder& encoder) const;

    // The part for the environment: in dev the development one when present, else the main one.
    // A raw value other than 0 or 1 stops the program.
    std::shared_ptr<FacebookConfig> facebookConfigFor(PlatformsEnvironment environment) const;
    std::shared_ptr<FirebaseConfig> firebaseConfigFor(PlatformsEnvironment environment) const;
    std::shared_ptr<ADSConfig> adsConfigFor(PlatformsEnvironment environment) const;
    std::shared_ptr<AuthConfig> authConfigFor(PlatformsEnvironment environment) const;
    std::shared_ptr<ConsentConfig> consentConfigFor(PlatformsEnvironment environment) const;
    std::optional<FreeFormObject> appConfigFor(PlatformsEnvironment environment) const;

    std::shared_ptr<FacebookConfig> facebookConfig;
    std::shared_ptr<FirebaseConfig> firebaseConfig;
    std::shared_ptr<ADSConfig> adsConfig;
    std::shared_ptr<AuthConfig> authConfig;
    std::shared_ptr<ConsentConfig> consentConfig;
    std::optional<FreeFormObject> appConfig;
    // Present after every decoding, possibly empty.
    std::shared_ptr<PlatformsConfig> devConfig;
    // Set by the loading procedure when the file was decrypted: a fixed mask, never the key
    // text itself, so nothing that reads the configuration can learn the key.
    std::optional<std::string> key;
    // Development sections that failed to decode and were left out.
    std::vector<ConfigError> devConfigErrors;

    const sys::UserDefaults& storage() const { return storage_; }

private:
    template <class Part>
    Part pick(PlatformsEnvironment environment, Part PlatformsConfig::* part) const;

    sys::UserDefaults storage_;
};

} // namespace tilvane
