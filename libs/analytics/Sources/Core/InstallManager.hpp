// Remembers across launches when the app was first installed, whether it was installed before
// the analytics library, and which app and bundle versions ran last (kept twice, in the
// key-value store and in the keychain), and records an install event on a new install, a
// reinstall that lost its identifiers, or a version change.
#pragma once

#include "libs/analytics/Sources/Core/EventManager.hpp"
#include "libs/storage/Storages/KVStorage.hpp"
#include "libs/storage/Storages/SecretsStorage.hpp"
#include "libs/storage/TorvPortello/PortelloManager.hpp"
#include "system/foundation/Date.hpp"
#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"
#include "system/foundation/FileManager.hpp"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace vesko {

struct StoredInformations {
    std::optional<double> firstInstallTimestamp;
    std::optional<bool> installedBeforeVesko;
    std::optional<std::string> appVersion;
    std::optional<std::string> bundleVersion;

    StoredInformations() = default;
    explicit StoredInformations(const sys::Decoder& decoder)
        : firstInstallTimestamp(decoder.decodeIfPresent<double>("firstInstallTimestamp"))
        , installedBeforeVesko(decoder.decodeIfPresent<bool>("installedBeforeVesko"))
        , appVersion(decoder.decodeIfPresent<std::string>("appVersion"))
        , bundleVersion(decoder.decodeIfPresent<std::string>("bundleVersion")) {}
    void encode(sys::Encoder& encoder) const {
        encoder.encodeIfPresent("firstInstallTimestamp", firstInstallTimestamp);
        encoder.encodeIfPresent("installedBeforeVesko", installedBeforeVesko);
        encoder.encodeIfPresent("appVersion", appVersion);
        encoder.encodeIfPresent("bundleVersion", bundleVersion);
    }
    friend bool operator==(const StoredInformations&, const StoredInformations&) = default;
};

struct InstallManagerDependencies {
    std::shared_ptr<storages::KVStorage> kvStorage;
    std::shared_ptr<storages::SecretsStorage> secretsStorage;
    std::shared_ptr<torvportello::PortelloManager> idProvider;
    std::string currentAppVersion;
    std::string currentBundleVersion;
    std::shared_ptr<EventManager> eventManager;
    bool installedBeforeVesko = false;
    sys::FileManager* fileManager = &sys::FileManager::defaultManager();
    std::function<sys::Date()> now = [] { return sys::Date::now(); };
};

class InstallManager {
public:
    virtual ~InstallManager() = default;
    virtual std::optional<double> firstInstallTimestamp() = 0;
    virtual bool installedBeforeVesko() = 0;
    virtual void start(InstallManagerDependencies dependencies) = 0;
};

class InstallManagerImpl : public InstallManager {
public:
    static constexpr const char* storageKey = "Vesko-Install-Manager";
    static constexpr const char* legacyStorageKey = "LegacyInstallManager";

    std::optional<StoredInformations> secretsStorageInformations();
    void setSecretsStorageInformations(const StoredInformations& informations);
    std::optional<StoredInformations> kvStorageInformations();
    void setKVStorageInformations(const StoredInformations& informations);

    std::optional<double> firstInstallTimestamp() override;
    bool installedBeforeVesko() override;
    void start(InstallManagerDependencies dependencies) override;

    void migrateLegacyInformations();
    void storeInformations(bool installedBeforeVesko, std::optional<double> firstInstallTimestamp);

private:
    const InstallManagerDependencies& dependencies() const;

    std::optional<InstallManagerDependencies> unwrappedDependencies_;
    std::mutex ssLock_;
    std::mutex kvLock_;
};

// The creation time of the user's documents folder in seconds since 1970, when it can be read.
std::optional<double> documentDirectoryCreationTimestamp(const sys::FileManager& fileManager);

} // namespace vesko
