// The one object that keeps every library client of the bootstrap. `build` makes them once, in
// a fixed order, each from the ones built before it; the getters stop the app when read before
// the build (or, for customer support, when it is switched off).
#pragma once

#include "libs/bootstrap/AnalyticsSetup.hpp"
#include "libs/bootstrap/BootstrapPlatform.hpp"
#include "libs/bootstrap/BuildSettings.hpp"
#include "libs/bootstrap/ClientFactories.hpp"
#include "libs/bootstrap/KestrinPlatformFacts.hpp"
#include "libs/bootstrap/WraptonAnalytics.hpp"
#include "libs/bootstrap/WraptonConfiguration.hpp"
#include "libs/storage/TorvPortello/LiveFileManager.hpp"
#include "system/runtime/Fatal.hpp"

#include <atomic>
#include <memory>
#include <optional>

namespace wrapton {

// What the support client is built with: the two addresses, the library's texts, the fallback
// alert's standard texts, empty subjects and privacy requests by mail.
customersupport::SupportConfiguration
supportConfiguration(const WraptonConfiguration::CustomerSupportIntegration::Enabled& support);

// Clients live in optionals that `build` fills one by one, and the getters return references into
// them, valid while the container lives. The object should be owned by a std::shared_ptr: without
// one, `weak_from_this` is empty and the staff-device check answers regular for good. Apart from
// the backend client, the fields have no synchronisation, so another thread may use their getters
// only after the build has finished and that has been made visible to it.
template <class AppSettings>
class DependenciesContainer
    : public std::enable_shared_from_this<DependenciesContainer<AppSettings>> {
public:
    // Both defaults give the live app. Tests pass their own platform objects and factories, and no
    // client is made until `build` runs.
    explicit DependenciesContainer(
        BootstrapPlatform platform = {},
        ClientFactories<AppSettings> factories = ClientFactories<AppSettings>::live())
        : platform_(std::move(platform))
        , factories_(std::move(factories)) {}

    void build(const WraptonConfiguration& configuration, bool installedBeforeVesko);

    const WraptonAnalytics& analytics() const {
        return value(analytics_, "Analytics is still nil. Be sure to call the start method first.");
    }
    const std::shared_ptr<torvportello::PortelloManager>& portello() const {
        return value(portello_, "Portello is still nil. Be sure to call the start method first.");
    }
    const customersupport::CustomerSupport& customerSupport() const {
        return value(customerSupport_,
                     "CustomerSupport is still nil. Be sure it's enabled inside the Wrapton "
                     "Configuration and to call the start method first.");
    }
    const torvlegal::TorvLegal& legal() const {
        return value(legal_, "Legal is still nil. Be sure to call the start method first.");
    }
    // Checks the atomic flag instead of going through `value`, because testing an optional while
    // another thread fills it would be a data race. The acquire load pairs with the release store
    // in `build`: whoever sees true also sees the finished client.
    const kestrin::Kestrin<AppSettings>& kestrin() const {
        if (!kestrinPublished_.load(std::memory_order_acquire)) {
            sys::fatal("Kestrin is still nil. Be sure to call the start method first.");
        }
        return *kestrin_;
    }
    const secretmenu::SecretMenu& secretMenu() const {
        return value(secretMenu_,
                     "SecretMenu is still nil. Be sure to call the start method first.");
    }
    const torvusernotifications::TorvUserNotifications& userNotifications() const {
        return value(userNotifications_,
                     "TorvUserNotifications is still nil. Be sure to call the start method first.");
    }
    const torvusertracking::TorvUserTracking& userTracking() const {
        return value(userTracking_,
                     "UserTracking is still nil. Be sure to call the start method first.");
    }

    // Staff access only while the container lives and the backend client's cached setup
    // response marks the device as a staff device; read at every call, from any thread.
    std::function<secretmenu::AccessLevel()> staffDeviceCheck() const;

private:
    // Shared check behind the getters. It relies on sys::fatal not returning, as the dereference
    // below needs a filled optional.
    template <class T>
    static const T& value(const std::optional<T>& field, const char* message) {
        if (!field) {
            sys::fatal(message);
        }
        return *field;
    }

    // The tracking, notifications and legal clients share the settings made here. The backend
    // client gets the same key, vector and defaults through its own KestrinPersistence in `build`,
    // so a change to one usually concerns the other.
    StatePersistence persistence(const WraptonConfiguration& configuration) const {
        return StatePersistence{configuration.persistenceKey,
                                buildsettings::storageInitializationVector(),
                                platform_.userDefaults};
    }

    BootstrapPlatform platform_;
    ClientFactories<AppSettings> factories_;
    std::optional<WraptonAnalytics> analytics_;
    std::optional<torvusernotifications::TorvUserNotifications> userNotifications_;
    // The outer optional marks "not built yet", which lets `value` treat this field like the
    // others.
    std::optional<std::shared_ptr<torvportello::PortelloManager>> portello_;
    std::optional<customersupport::CustomerSupport> customerSupport_;
    std::optional<torvlegal::TorvLegal> legal_;
    // Written once by the build, then published; the staff-device check reads it from any
    // thread once published.
    std::optional<kestrin::Kestrin<AppSettings>> kestrin_;
    // Goes from false to true after `kestrin_` is filled; code that may run during the build must
    // check it before touching that field.
    std::atomic<bool> kestrinPublished_ = false;
    std::optional<secretmenu::SecretMenu> secretMenu_;
    std::optional<torvusertracking::TorvUserTracking> userTracking_;
};

template <class AppSettings>
std::function<secretmenu::AccessLevel()>
DependenciesContainer<AppSettings>::staffDeviceCheck() const {
    // The function is stored in clients that the container itself owns, so a shared pointer here
    // could form a cycle that keeps the container alive forever. For example, a call during step 6
    // finds the flag false and gives regular; after step 11, a cached response with
    // `isVorbinDevice` true gives vorbin; once the container is gone, the lock fails and the
    // answer is regular again.
    return [weak = this->weak_from_this()] {
        // The locked pointer keeps the container, and with it `kestrin_`, alive until this call
        // returns.
        const auto container = weak.lock();
        if (!container || !container->kestrinPublished_.load(std::memory_order_acquire)) {
            return secretmenu::AccessLevel::regular;
        }
        // No cached response counts as regular, so a device gets staff access only after a setup
        // response that says so has been cached.
        const auto response = container->kestrin_->cachedSetupResponse();
        return response && response->settings.specialSettings.isVorbinDevice
                   ? secretmenu::AccessLevel::vorbin
                   : secretmenu::AccessLevel::regular;
    };
}

template <class AppSettings>
void DependenciesContainer<AppSettings>::build(const WraptonConfiguration& configuration,
                                               bool installedBeforeVesko) {
    // 1-3: bundle facts, key-value store, keychain store.
    const qbundle::QBundle qBundle(platform_.bundle);
    const storages::KVStorage kvStorage(platform_.userDefaults);
    const storages::SecretsStorage secretsStorage(qBundle, {},
                                                  storages::Keychain::live(*platform_.keychain));

    // 4: identifiers, with the two custom identifiers asked at call time.
    std::map<std::string, torvportello::Portello::IdFetcher> customIdentifiers{
        {"adjust_id",
         [configuration]() -> std::optional<std::string> {
             // The lambda owns a copy of the configuration, so it can still run after `build` has
             // returned and the caller's object is gone. Without the integration the identifier is
             // simply absent.
             return configuration.adjustIntegration
                        ? configuration.adjustIntegration->adjustIdentifier()
                        : std::nullopt;
         }},
        {"firebase_app_id",
         [configuration]() -> std::optional<std::string> {
             return configuration.firebaseIntegration
                        ? configuration.firebaseIntegration->appInstanceID()
                        : std::nullopt;
         }},
    };
    // One provider object fills two of the dependencies below, so both work on the same instance.
    auto deviceIdentifiers = std::make_shared<torvportello::DeviceIdentifiersProvider>();
    const auto portello = factories_.portello(torvportello::PortelloDependencies(
        qBundle, kvStorage, secretsStorage, deviceIdentifiers, deviceIdentifiers,
        std::make_shared<torvportello::LiveFileManager>(), std::move(customIdentifiers)));
    // Stored at once for the getter, while the local pointer serves the remaining steps.
    portello_ = portello;

    // 5: the attribution SDK's hand-off.
    if (configuration.adjustIntegration) {
        // Depends on the portello factory returning only after the built-in identifiers exist. A
        // fake factory must supply "keychain_id" too when the configuration has an adjust
        // integration, or the build stops the app here.
        const auto keychainID = portello->id("keychain_id");
        if (!keychainID) {
            sys::fatal("There must always be a keychainId");
        }
        configuration.adjustIntegration->addAdjustSessionCallbackParameters(configuration.torvID,
                                                                            keychainID->id);
    }

    // 6: analytics and diagnostics.
    analytics_ = makeAnalytics(
        AnalyticsSetupInputs{
            configuration, qBundle, secretsStorage, portello, installedBeforeVesko,
            [check = staffDeviceCheck()] { return check() == secretmenu::AccessLevel::vorbin; }},
        factories_.lurkwell, factories_.vesko);
    // Local copies for the later steps. With analytics off these are the no-op clients, so the
    // steps below need no branch of their own.
    const vesko::VeskoWitness vesko = analytics_->vesko;
    const lurkwell::Lurkwell lurkwell = analytics_->lurkwell;
    // `this->` is needed because the local variable being declared has the same name and would
    // hide the member function.
    const StatePersistence persistence = this->persistence(configuration);

    // 7-9: tracking permission, secret menu, notifications.
    userTracking_ = factories_.userTracking(persistence, vesko, lurkwell);
    // Wraps the manager made in step 4, so the secret menu and customer support read the same
    // identifiers as the rest.
    const torvportello::PortelloWitness portelloWitness =
        torvportello::PortelloWitness::live(portello);
    // Must come before the notifications, backend, legal and support steps, each of which
    // dereferences `secretMenu_`. The staff check is handed over now although it answers regular
    // until step 11.
    secretMenu_ = factories_.secretMenu(SecretMenuInputs{
        staffDeviceCheck(), secretmenu::SecretMenu::ActivationStrategy::default_,
        platform_.application, configuration.appID, portelloWitness, qBundle, lurkwell});
    userNotifications_ = factories_.userNotifications(UserNotificationsInputs{
        configuration.userNotificationsIntegration.delegateStrategy, persistence, vesko,
        configuration.userNotificationsIntegration.presentationOptions, *secretMenu_, lurkwell});

    // 10: the backend client, with a production endpoint only.
    kestrin::KestrinLiveArguments arguments{
        [adjust = configuration.adjustIntegration] {
            // Asked at each call, so an identifier that arrives late is picked up. A missing
            // integration and an integration without an identifier both give an empty string.
            return (adjust ? adjust->adjustIdentifier() : std::nullopt).value_or("");
        },
        kestrin::BackendEndpoint{
            configuration.kestrinIntegration.productionBackend.absoluteString(), std::nullopt,
            std::nullopt},
        configuration.torvID,
        kestrin::KestrinIdentifiers::from(*portello),
        3,
        kestrin::KestrinPersistence{configuration.persistenceKey,
                                    buildsettings::storageInitializationVector(), std::nullopt,
                                    platform_.userDefaults},
        vesko,
        qBundle,
        lurkwell,
        configuration.vorbinSimulatorsSecret,
        kestrinPlatformFacts(*platform_.application),
        {},
    };
    // Set by name after the list above, and before the move below, which leaves `arguments` not to
    // be used again.
    arguments.secretMenu = *secretMenu_;
    arguments.cleanupParameters = kestrin::CleanupParameters{};
    // Kept in a local first: the legal client needs it before the container makes it available to
    // other threads.
    const kestrin::Kestrin<AppSettings> backend = factories_.kestrin(std::move(arguments));

    // 11: legal acceptance, then the backend client is published.
    legal_ = factories_.legal(LegalInputs<AppSettings>{
        [application = platform_.application](const sys::URL& url) { application->open(url); },
        backend, persistence, vesko, *secretMenu_, lurkwell});
    // The value has to be in place before the flag is set. In the other order, a staff check on
    // another thread could see true and dereference an empty optional.
    kestrin_ = backend;
    kestrinPublished_.store(true, std::memory_order_release);

    // 12: customer support, only when switched on.
    if (const auto* support = configuration.customerSupportIntegration.enabledValue()) {
        // When support is off this field stays empty, and reading its getter stops the app even
        // after a complete build. The backend passed in is the same client that was just
        // published.
        customerSupport_ = factories_.customerSupport(CustomerSupportInputs<AppSettings>{
            backend, customersupport::SupportInputs{*platform_.application,
                                                    configuration.torvID,
                                                    qBundle,
                                                    portelloWitness,
                                                    supportConfiguration(*support),
                                                    {},
                                                    vesko,
                                                    lurkwell,
                                                    *secretMenu_,
                                                    // The live mail client, encryption, device,
                                                    // locale, reachability and fallback alert.
                                                    std::nullopt,
                                                    std::nullopt,
                                                    std::nullopt,
                                                    std::nullopt,
                                                    std::nullopt,
                                                    std::nullopt}});
    }
}

} // namespace wrapton
