// The live backend client: the persisted state and its manager, the request environment, the
// network client, one back-off manager shared by every call, and the signal of the first
// successful setup, behind the five operations of the client record.
#pragma once

#include "libs/analytics/VeskoWitness.hpp"
#include "libs/backend/Implementation/KestrinRequest.hpp"
#include "libs/backend/Implementation/Networking/SettingsDownload.hpp"
#include "libs/backend/Implementation/Networking/UrlSessionTransport.hpp"
#include "libs/backend/Implementation/SecretMenu/SecretMenuRegistration.hpp"
#include "libs/backend/Implementation/StateManager.hpp"
#include "libs/backend/Implementation/StorageKestrin.hpp"
#include "libs/backend/Interface/BackendEndpoint.hpp"
#include "libs/backend/Interface/Kestrin.hpp"
#include "libs/foundation/Future.hpp"
#include "libs/storage/QBundle/QBundle.hpp"
#include "libs/storage/TorvPortello/PortelloManager.hpp"
#include "system/runtime/ThreadPool.hpp"

#include <chrono>
#include <functional>
#include <memory>

namespace kestrin {

// The stored identifiers of this device and user that every request carries.
struct KestrinIdentifiers {
    std::string userDefaultsID;
    std::string keychainID;
    std::string keychainUserDefaultsID;
    std::string notBackuppableKeychainFileID;

    // Read once from the identifiers manager.
    static KestrinIdentifiers from(const torvportello::PortelloManager& portello) {
        return KestrinIdentifiers{portello.userDefaultsId().id, portello.keychainId().id,
                                  portello.keychainUserDefaultsId().id,
                                  portello.notBackuppableKeychainFileId().id};
    }
};

// What the platform tells about the device, the user's locale and the application.
struct KestrinPlatform {
    // The advertising identifier as upper-case UUID text, when the platform gives one.
    std::function<std::optional<std::string>()> advertisingIdentifier;
    // Read on the main thread.
    std::function<std::string()> systemVersion;
    // This function and the other device readers must hold a callable: they are wrapped and called
    // without a check, whereas an empty advertisingIdentifier or isApplicationInBackground is
    // handled.
    std::function<std::string()> systemName;
    std::function<std::string()> hardwareModelIdentifier;
    std::function<std::string()> model;
    std::function<std::optional<std::string>()> identifierForVendor;
    // Taken once, when the client is built.
    Environment::UserLocale locale;
    // Whether the application is in the background (main thread); empty without an
    // application object.
    std::function<bool()> isApplicationInBackground;
};

// Consumed by live(), which copies what the client needs into its closures, so the caller need not
// keep this object. Members with a default may be left alone.
struct KestrinLiveArguments {
    std::function<std::string()> adjustID;
    BackendEndpoint backendEndpoint;
    std::string torvID;
    KestrinIdentifiers portello;
    // Handed to the settings download as its retry count; it does not change the back-off that the
    // backend calls share.
    int maxDownloadSettingsRetryCount = 3;
    KestrinPersistence persistence;
    vesko::VeskoWitness vesko;
    qbundle::QBundle qBundle;
    lurkwell::Lurkwell lurkwell;
    // None and an empty string mean the same here: live() turns both into no secret.
    std::optional<std::string> vorbinSimulatorsSecret;
    KestrinPlatform platform;
    // How HTTP goes out; empty sends through the shared URL session.
    HTTPTransport transport;
    // Where setup responses are handed to the subscribers of the stream.
    std::reference_wrapper<sys::Executor> setupResponseQueue = sys::globalQueue();
    // The menu the client registers its staff tools with, and what their cleaning adds.
    secretmenu::SecretMenu secretMenu = secretmenu::SecretMenu::noop();
    CleanupParameters cleanupParameters{};
};

namespace detail {

// The state shared by the five operations. They hold it through one shared_ptr, and the coroutines
// below take that pointer by value, so it stays alive while a call is suspended even if the
// Kestrin record is gone.
template <class AppSettings>
struct LiveClient {
    std::shared_ptr<StateManager<AppSettings>> stateManager;
    NetworkClient networkClient;
    std::shared_ptr<tamblin::BackoffManager> backoffManager;
    // Completed by liveSetup after a successful setup, and awaited by liveRequest when it finds
    // nothing cached.
    tamblin::Future<> setupCompleted;
    lurkwell::Lurkwell lurkwell;

    std::optional<SetupResponse<AppSettings>> cachedSetupResponse() const {
        return stateManager->state().cachedSetupResponse();
    }

    // Joins the request with the client's shared parts. The caller passes the cached response in,
    // so one value serves the whole call and the later comparison of old and new. The response
    // type is not carried over; liveRequest passes it separately.
    BackendCall<AppSettings> call(const HTTPRequest& request,
                                  std::optional<SetupResponse<AppSettings>> cached) const {
        return BackendCall<AppSettings>{
            request.path,
            request.method,
            request.queryParameters,
            request.bodyParameters,
            request.additionalHeaders,
            networkClient,
            std::move(cached),
            [manager = stateManager](auto appSettings, const auto& without) {
                // The callback owns a share of the state manager, so a reply that arrives late can
                // still be stored.
                manager->updateCached(std::move(appSettings), without);
            },
            lurkwell,
            backoffManager,
        };
    }
};

// Sends the setup call, lets the reply be extracted and cached, and then releases the requests
// waiting for a first setup. If the call throws, the signal is not reached and those requests go
// on waiting for a later setup that succeeds.
template <class AppSettings>
sys::Task<SetupResponse<AppSettings>> liveSetup(std::shared_ptr<LiveClient<AppSettings>> client) {
    HTTPRequest setup{"/v2/users/setup",
                      HTTPRequest::Method::get,
                      {},
                      {},
                      {},
                      HTTPRequest::ResponseType::of<SetupResponse<AppSettings>>()};
    // This must finish before the signal below: the cache is updated inside the call, and a
    // released request reads the cache straight away.
    SetupResponse<AppSettings> response = co_await requestSetupResponseWithBackOff(
        client->call(setup, client->cachedSetupResponse()));
    // Setup may run many times but the signal is completed once. The error from completing it
    // again is dropped so that a repeated setup still returns its response.
    try {
        client->setupCompleted.complete();
    } catch (const tamblin::Future<>::Error&) {
    }
    co_return response;
}

// Sends an arbitrary request, holding it back while there is no cached setup response. It does not
// start a setup itself, so with an empty cache somebody has to call the setup operation for this
// request to proceed.
template <class AppSettings>
sys::Task<std::any> liveRequest(std::shared_ptr<LiveClient<AppSettings>> client,
                                HTTPRequest request) {
    auto cached = client->cachedSetupResponse();
    // The cache is read again after the wait because the first read was empty. The second may be
    // empty too, for example if the cache was cleared in between; the call then goes out without a
    // cached response.
    if (!cached) {
        co_await client->setupCompleted.wait();
        cached = client->cachedSetupResponse();
    }
    // A request for the setup response itself takes the setup path, where a failed extraction
    // fails the call. The general path would decode the body on its own and ignore extraction
    // errors.
    if (request.responseType.template is<SetupResponse<AppSettings>>()) {
        SetupResponse<AppSettings> response =
            co_await requestSetupResponseWithBackOff(client->call(request, std::move(cached)));
        co_return std::any(std::move(response));
    }
    // The decoded value arrives already wrapped in std::any, so the caller must cast to exactly
    // the type named by responseType.
    co_return co_await requestWithBackOff(request.responseType,
                                          client->call(request, std::move(cached)));
}

// The function is taken by value so that the coroutine frame owns it: the caller's copy may be
// gone by the time the main loop resumes here.
template <class T>
sys::Task<T> readOnMainThread(std::function<T()> read) {
    co_await sys::resumeOn(sys::mainLoop());
    co_return read();
}

// Turns a plain reader into one that hops to the main loop on each call. The lambda is not a
// coroutine itself; it copies the reader into the task, which therefore does not depend on the
// lambda's lifetime.
template <class T>
std::function<sys::Task<T>()> onMainThread(std::function<T()> read) {
    return [read] { return readOnMainThread(read); };
}

// Without a reader the answer is none and no hop to the main loop is made; otherwise it is true or
// false as read there.
inline sys::Task<std::optional<bool>> backgroundState(std::function<bool()> isInBackground) {
    if (!isInBackground) {
        co_return std::nullopt;
    }
    co_await sys::resumeOn(sys::mainLoop());
    co_return isInBackground();
}

// Only debug and testFlight are recognised by name; any other bundle environment is reported as
// appStore.
inline Environment::Bundle bundleFacts(const qbundle::QBundle& bundle) {
    using Distribution = Environment::Bundle::Distribution;
    const Distribution distribution =
        bundle.environment() == qbundle::QBundle::Environment::debug ? Distribution::debug
        : bundle.environment() == qbundle::QBundle::Environment::testFlight
            ? Distribution::testFlight
            : Distribution::appStore;
    return Environment::Bundle{bundle.version(), bundle.build(), distribution};
}

// The lambda keeps its own copy of the lurkwell because it runs after live() has returned. live()
// passes the one it was given, before the "kestrin" pullback is applied.
inline void scheduleVorbinSecretCheck(const lurkwell::Lurkwell& lurkwell) {
    sys::mainLoop().postAfter(std::chrono::seconds(5), [lurkwell] {
        lurkwell.track(lurkwell::DebugEvent(lurkwell::DebugEvent::Severity::info,
                                            {"vorbin_secret", "unexpected_non_nil_value"},
                                            "A non-nil Vorbin secret was passed to a build for "
                                            "release or for real devices"),
                       "Kestrin/Implementation/Kestrin+Live", "live", __LINE__);
    });
}

} // namespace detail

// Builds the live client; it does not fail. A non-empty staff secret is carried by every
// request and reported 5 s later on the main loop.
template <class AppSettings>
Kestrin<AppSettings> live(KestrinLiveArguments arguments) {
    const std::optional<std::string> vorbinSecret =
        arguments.vorbinSimulatorsSecret && !arguments.vorbinSimulatorsSecret->empty()
            ? arguments.vorbinSimulatorsSecret
            : std::nullopt;
    if (vorbinSecret) {
        detail::scheduleVorbinSecretCheck(arguments.lurkwell);
    }
    // Everything built from here on, the state manager, the calls and the secret menu, reports
    // through this pulled-back lurkwell.
    const lurkwell::Lurkwell lurkwell =
        arguments.lurkwell.pullback(std::vector<std::string>{"kestrin"});
    // Made before the environment because baseURL and lastSettingsHash capture it; they, the
    // client and the secret menu all work on this one state.
    auto stateManager = std::make_shared<StateManager<AppSettings>>(
        kestrinStorage<AppSettings>(arguments.persistence), lurkwell, arguments.vesko,
        arguments.setupResponseQueue.get());
    auto backoffManager = std::make_shared<tamblin::BackoffManager>(1.0, 10.0, 2.0);
    const HTTPTransport transport = arguments.transport
                                        ? arguments.transport
                                        : urlSessionTransport(sys::net::UrlSession::shared());

    // A reference into the arguments, valid only during this call. The closures below therefore
    // copy the single functions they need instead of capturing it.
    const KestrinPlatform& platform = arguments.platform;
    Environment environment;
    environment.qbundle = detail::bundleFacts(arguments.qBundle);
    environment.torvID = arguments.torvID;
    // A missing reader and a reader that gives none both end in the fixed fallback text, so the
    // result can be a plain string.
    environment.advertisingIdentifier = [read = platform.advertisingIdentifier] {
        return (read ? read() : std::nullopt).value_or("00000000-0000-0000-0000-000000000000");
    };
    // The order must follow the members of Environment::Device. The hardware model fills the
    // platform member, which is optional, hence the extra wrapper around its plain string.
    environment.device = {
        detail::onMainThread(platform.systemVersion), detail::onMainThread(platform.systemName),
        detail::onMainThread(std::function<std::optional<std::string>()>(
            [read = platform.hardwareModelIdentifier] { return std::optional(read()); })),
        detail::onMainThread(platform.model), detail::onMainThread(platform.identifierForVendor)};
    environment.locale = platform.locale;
    // The override is looked up on each call, so a changed endpoint applies to the next request
    // without rebuilding the client.
    environment.baseURL = [stateManager, production = arguments.backendEndpoint.production] {
        const auto endpointOverride = stateManager->state().backendEndpointOverride;
        return endpointOverride ? endpointOverride->url : production;
    };
    environment.userDefaultsID = arguments.portello.userDefaultsID;
    environment.keychainID = arguments.portello.keychainID;
    environment.keychainUserDefaultsID = arguments.portello.keychainUserDefaultsID;
    environment.notBackuppableKeychainFileID = arguments.portello.notBackuppableKeychainFileID;
    environment.installedBeforeVesko = arguments.vesko.installedBeforeVesko();
    environment.adid = arguments.adjustID;
    // None covers two cases: nothing is cached, or the cached response has no hash.
    environment.lastSettingsHash = [stateManager]() -> std::optional<std::string> {
        const auto cached = stateManager->state().cachedSetupResponse();
        return cached ? cached->settingsHash : std::nullopt;
    };
    environment.vorbinSecret = vorbinSecret;
    environment.isAppRunningInBackground = [isInBackground = platform.isApplicationInBackground] {
        return detail::backgroundState(isInBackground);
    };

    NetworkClient networkClient;
    networkClient._downloadSettings =
        [transport, retries = arguments.maxDownloadSettingsRetryCount](const std::string& url) {
            return downloadSettingsDocument(url, retries, transport);
        };
    // Copies the environment, so every field must be set above this point; a later assignment
    // would not reach the requests. The copied functions still see current state through the
    // shared state manager.
    networkClient._request = [environment, transport](const std::string& path,
                                                      HTTPRequest::Method method, const auto& query,
                                                      const auto& body, const auto& headers) {
        return sendBackendRequest(path, method, query, body, headers, environment, transport);
    };

    auto client = std::make_shared<detail::LiveClient<AppSettings>>(detail::LiveClient<AppSettings>{
        stateManager, std::move(networkClient), backoffManager, tamblin::Future<>(), lurkwell});
    // The closures are matched to the members of Kestrin by position, so their order matters.
    Kestrin<AppSettings> kestrin{
        [client](HTTPRequest request) { return detail::liveRequest(client, std::move(request)); },
        [client] { return detail::liveSetup(client); },
        [client] { return client->cachedSetupResponse(); },
        [client] { return client->stateManager->subscribe(); },
        [client](const SetupResponse<AppSettings>& response) {
            client->stateManager->yieldSetupResponse(response);
        },
    };
    // The menu gets the same state manager as the client, so its items act on the state that the
    // requests read.
    return registerSecretMenuItems(std::move(kestrin), arguments.secretMenu,
                                   std::move(arguments.cleanupParameters),
                                   arguments.backendEndpoint, lurkwell, stateManager);
}

} // namespace kestrin
