// The configuration of the analytics library: the stores, platform objects, identity values,
// queues, clock and hooks from which the analytics manager cuts the dependency record of each
// component; with the upload endpoints and the library's error type.
#pragma once

#include "libs/analytics/Sources/Core/BackgroundChecker.hpp"
#include "libs/analytics/Sources/Core/BackgroundTaskScheduler.hpp"
#include "libs/analytics/Sources/Core/SessionListener.hpp"
#include "libs/analytics/Sources/Core/Storefront.hpp"
#include "libs/analytics/Sources/Core/VeskoURLSession.hpp"
#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/storage/QBundle/QBundle.hpp"
#include "libs/storage/Storages/KVStorage.hpp"
#include "libs/storage/Storages/SecretsStorage.hpp"
#include "libs/storage/TorvChronel/Queue.hpp"
#include "libs/storage/TorvChronel/Scheduler.hpp"
#include "libs/storage/TorvChronel/TimeProvider.hpp"
#include "libs/storage/TorvPortello/PortelloManager.hpp"
#include "system/foundation/FileManager.hpp"
#include "system/foundation/Locale.hpp"
#include "system/foundation/NotificationCenter.hpp"
#include "system/foundation/TimeZone.hpp"
#include "system/foundation/URL.hpp"
#include "system/foundation/UUID.hpp"
#include "system/net/UrlSession.hpp"
#include "system/ui/Device.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vesko {

struct VeskoEndpoints {
    sys::URL production;
    sys::URL staging;

    // "https://<host>/v4/events" for the production and staging hosts of the analytics service.
    static const VeskoEndpoints& defaultEndpoints();
    // "<base>/v4/events" for every build: one service the build's settings name.
    static VeskoEndpoints at(const sys::URL& base);

    // Only an app-store build uploads to production and counts as production.
    static bool isTestEnvironment(qbundle::QBundle::Environment environment) {
        return environment != qbundle::QBundle::Environment::appStore;
    }
    const sys::URL& url(qbundle::QBundle::Environment environment) const {
        return isTestEnvironment(environment) ? staging : production;
    }
};

// The library's error; no operation raises it.
class VeskoError : public std::runtime_error {
public:
    enum class Case { invalidMonetizationKey };

    static VeskoError invalidMonetizationKey(std::string key) {
        return VeskoError(Case::invalidMonetizationKey, std::move(key));
    }
    Case errorCase() const { return case_; }
    const std::string& key() const { return key_; }

private:
    VeskoError(Case errorCase, std::string key)
        : std::runtime_error("Invalid monetization key " + key)
        , case_(errorCase)
        , key_(std::move(key)) {}

    Case case_;
    std::string key_;
};

struct VeskoDependencies {
    std::shared_ptr<storages::KVStorage> kvStorage;
    std::shared_ptr<storages::SecretsStorage> secretsStorage;
    VeskoURLSession urlSession;
    bool isTestEnvironment = true;
    std::string veskoVersion = "iOS-4.0.0";
    std::shared_ptr<torvportello::PortelloManager> idProvider;
    std::string currentAppVersion;
    // The default centre; no component reads it.
    sys::NotificationCenter* notificationCenter = &sys::NotificationCenter::defaultCenter();
    sys::FileManager* fileManager = &sys::FileManager::defaultManager();
    sys::Locale locale;
    std::string bundleVersion;
    sys::ui::Device* device = nullptr;
    sys::TimeZone timeZone;
    bool installedBeforeVesko = false;
    // The request-signing key of the app's configuration: never logged or stored by the library.
    std::string wicketKey;
    sys::URL baseURL = VeskoEndpoints::defaultEndpoints().staging;
    std::vector<sys::URL> secondaryURLs;
    std::string torvID;
    BackgroundTaskScheduler backgroundTaskScheduler;
    std::shared_ptr<torvchronel::Scheduler> scheduler;
    torvchronel::TimeProvider timeProvider = torvchronel::TimeProvider::live;
    std::shared_ptr<torvchronel::Queue> syncQueue;
    std::shared_ptr<torvchronel::Queue> eventStorageQueue;
    // Where the pending events are kept; the key-value store keeps them when absent.
    std::optional<std::filesystem::path> pendingEventsFile;
    BackgroundChecker backgroundChecker;
    std::function<sys::UUID()> uuidProvider = [] { return sys::UUID(); };
    StorefrontProvider storefrontProvider;
    SessionListener sessionListener;
    lurkwell::Lurkwell lurkwell = lurkwell::Lurkwell::noop();
    bool syncOnSessionEnd = true;

    // The form the app's start-up uses: the standard user defaults, the pending events' file
    // "Vesko/pending_events.jsonl" in the app's support folder, the bundle's keychain, a URL
    // session of the default configuration, the global queue as scheduler, the live clock, two
    // serial operation queues, the current locale, time zone and device (read on the main
    // thread), and the endpoint of the bundle's environment: production only for an app-store
    // build, staging otherwise.
    static VeskoDependencies
    make(const qbundle::QBundle& qBundle, bool installedBeforeVesko,
         std::shared_ptr<torvportello::PortelloManager> idProvider, const VeskoEndpoints& endpoints,
         SessionListener sessionListener, BackgroundChecker backgroundChecker,
         BackgroundTaskScheduler backgroundTaskScheduler, std::string torvID, std::string wicketKey,
         lurkwell::Lurkwell lurkwell, StorefrontProvider storefrontProvider, bool syncOnSessionEnd);
    // The same with the main bundle's facts when no bundle is given.
    static VeskoDependencies
    make(bool installedBeforeVesko, std::shared_ptr<torvportello::PortelloManager> idProvider,
         const std::optional<qbundle::QBundle>& qBundle, const VeskoEndpoints& endpoints,
         SessionListener sessionListener, BackgroundChecker backgroundChecker,
         BackgroundTaskScheduler backgroundTaskScheduler, std::string torvID, std::string wicketKey,
         lurkwell::Lurkwell lurkwell, StorefrontProvider storefrontProvider, bool syncOnSessionEnd);
    // The same with the main bundle's facts and an identifier manager of its own, started at
    // once over the new stores, the platform's advertising and vendor identifiers, the caller's
    // own identifiers and the default file manager.
    static VeskoDependencies
    make(bool installedBeforeVesko,
         std::map<std::string, torvportello::Portello::IdFetcher> customIdentifiers,
         const VeskoEndpoints& endpoints, SessionListener sessionListener,
         BackgroundChecker backgroundChecker, BackgroundTaskScheduler backgroundTaskScheduler,
         std::string torvID, std::string wicketKey, lurkwell::Lurkwell lurkwell,
         StorefrontProvider storefrontProvider, bool syncOnSessionEnd);
};

} // namespace vesko
