/*
 * Assembles the configuration record of the analytics library and the upload URLs it uses. The
 * three make forms end in the first one, which fills the record; the other two only settle which
 * bundle and which identifier manager it gets. The form with its own manager depends on order: the
 * record is built around a manager that has not started, and the manager is then started over the
 * stores that record holds. The test flag and the upload URL both come from the bundle's
 * environment, so they change together.
 */
#include "libs/analytics/Sources/Core/VeskoDependencies.hpp"

#include "libs/foundation/MainThread.hpp"
#include "libs/storage/TorvChronel/OperationQueue.hpp"
#include "libs/storage/TorvChronel/QueueScheduler.hpp"
#include "libs/storage/TorvPortello/DeviceIdentifierProviders.hpp"
#include "libs/storage/TorvPortello/LiveFileManager.hpp"
#include "libs/storage/TorvPortello/Manager.hpp"
#include "system/runtime/Fatal.hpp"
#include "system/runtime/ThreadPool.hpp"

namespace vesko {
namespace {

// The hosts a build without settings of its own uploads to: reserved names that never resolve,
// so that such a build sends nothing anywhere.
constexpr const char* productionHost = "https://analytics.vesko.invalid";
constexpr const char* stagingHost = "https://analytics-staging.vesko.invalid";

sys::URL endpoint(const std::string& origin) {
    std::string text = origin;
    while (text.ends_with('/')) {
        text.pop_back();
    }
    auto url = sys::URL::fromString(text + "/v4/events");
    if (!url) {
        sys::fatal("The analytics endpoint of " + origin + " is not a URL");
    }
    return *url;
}

// A limit of one operation makes the work run one piece at a time. It is set while the concrete
// type is still at hand, before the queue is returned as the general one. Each call makes a new
// queue, so syncing and event storage do not wait behind each other.
std::shared_ptr<torvchronel::Queue> serialQueue() {
    auto queue = std::make_shared<torvchronel::OperationQueue>();
    queue->operationQueue().setMaxConcurrentOperationCount(1);
    return queue;
}

} // namespace

const VeskoEndpoints& VeskoEndpoints::defaultEndpoints() {
    // Built once, at the first call, even when several threads arrive together. The default of the
    // record's `baseURL` comes from here, so it does not depend on the order in which globals are
    // initialised.
    static const VeskoEndpoints endpoints{endpoint(productionHost), endpoint(stagingHost)};
    return endpoints;
}

VeskoEndpoints VeskoEndpoints::at(const sys::URL& base) {
    const sys::URL events = endpoint(base.absoluteString());
    // With the same URL in both fields, the environment no longer affects where events go; it
    // still decides the test flag.
    return VeskoEndpoints{events, events};
}

VeskoDependencies VeskoDependencies::make(
    const qbundle::QBundle& qBundle, bool installedBeforeVesko,
    std::shared_ptr<torvportello::PortelloManager> idProvider, const VeskoEndpoints& endpoints,
    SessionListener sessionListener, BackgroundChecker backgroundChecker,
    BackgroundTaskScheduler backgroundTaskScheduler, std::string torvID, std::string wicketKey,
    lurkwell::Lurkwell lurkwell, StorefrontProvider storefrontProvider, bool syncOnSessionEnd) {
    // Static, so one session serves the records made here and stays alive after this call returns.
    static sys::net::UrlSession urlSession;
    // Fields not assigned below keep the defaults of their declarations, among them the clock, the
    // UUID provider and the empty list of secondary URLs. A new field needs a sensible default
    // there or a line here.
    VeskoDependencies dependencies;
    dependencies.kvStorage = std::make_shared<storages::KVStorage>(sys::UserDefaults::standard());
    dependencies.secretsStorage = std::make_shared<storages::SecretsStorage>(qBundle);
    dependencies.urlSession = VeskoURLSession::live(urlSession);
    dependencies.isTestEnvironment = VeskoEndpoints::isTestEnvironment(qBundle.environment());
    dependencies.idProvider = std::move(idProvider);
    // A bundle without a version or build gives an empty string, which startupUserInfo then
    // records as such.
    dependencies.currentAppVersion = qBundle.version().value_or("");
    dependencies.locale = sys::Locale::current();
    dependencies.bundleVersion = qBundle.build().value_or("");
    // Only the address is taken here, and the record does not own the device. startupUserInfo
    // reads through it later, on the main thread again.
    dependencies.device = tamblin::performOnMainThread([] { return &sys::ui::Device::current(); });
    dependencies.timeZone = sys::TimeZone::current();
    dependencies.installedBeforeVesko = installedBeforeVesko;
    dependencies.wicketKey = std::move(wicketKey);
    dependencies.baseURL = endpoints.url(qBundle.environment());
    dependencies.torvID = std::move(torvID);
    dependencies.backgroundTaskScheduler = std::move(backgroundTaskScheduler);
    dependencies.scheduler = std::make_shared<torvchronel::QueueScheduler>(sys::globalQueue());
    dependencies.syncQueue = serialQueue();
    dependencies.eventStorageQueue = serialQueue();
    // Only names the file; neither the folder nor the file is created here. The file manager is
    // the one the record got by default when it was constructed.
    dependencies.pendingEventsFile =
        dependencies.fileManager->urls(sys::SearchPathDirectory::applicationSupportDirectory)
            .front() /
        "Vesko" / "pending_events.jsonl";
    dependencies.backgroundChecker = std::move(backgroundChecker);
    dependencies.storefrontProvider = std::move(storefrontProvider);
    dependencies.sessionListener = std::move(sessionListener);
    dependencies.lurkwell = std::move(lurkwell);
    dependencies.syncOnSessionEnd = syncOnSessionEnd;
    return dependencies;
}

VeskoDependencies VeskoDependencies::make(
    bool installedBeforeVesko, std::shared_ptr<torvportello::PortelloManager> idProvider,
    const std::optional<qbundle::QBundle>& qBundle, const VeskoEndpoints& endpoints,
    SessionListener sessionListener, BackgroundChecker backgroundChecker,
    BackgroundTaskScheduler backgroundTaskScheduler, std::string torvID, std::string wicketKey,
    lurkwell::Lurkwell lurkwell, StorefrontProvider storefrontProvider, bool syncOnSessionEnd) {
    // A QBundle as first argument selects the full form, so this does not call itself. The bundle
    // passed is a copy or a newly made one, and it lives until that call returns.
    return make(qBundle ? *qBundle : qbundle::QBundle(sys::Bundle::main()), installedBeforeVesko,
                std::move(idProvider), endpoints, std::move(sessionListener),
                std::move(backgroundChecker), std::move(backgroundTaskScheduler), std::move(torvID),
                std::move(wicketKey), std::move(lurkwell), std::move(storefrontProvider),
                syncOnSessionEnd);
}

VeskoDependencies
VeskoDependencies::make(bool installedBeforeVesko,
                        std::map<std::string, torvportello::Portello::IdFetcher> customIdentifiers,
                        const VeskoEndpoints& endpoints, SessionListener sessionListener,
                        BackgroundChecker backgroundChecker,
                        BackgroundTaskScheduler backgroundTaskScheduler, std::string torvID,
                        std::string wicketKey, lurkwell::Lurkwell lurkwell,
                        StorefrontProvider storefrontProvider, bool syncOnSessionEnd) {
    const qbundle::QBundle qBundle(sys::Bundle::main());
    // Shared with the record before it is started, because starting needs the stores that the
    // record creates. Both pointers lead to the same object, so the record sees the started
    // manager; nothing should ask it for identifiers before the start below.
    auto manager = std::make_shared<torvportello::Portello::Manager>();
    VeskoDependencies dependencies = make(
        qBundle, installedBeforeVesko, manager, endpoints, std::move(sessionListener),
        std::move(backgroundChecker), std::move(backgroundTaskScheduler), std::move(torvID),
        std::move(wicketKey), std::move(lurkwell), std::move(storefrontProvider), syncOnSessionEnd);
    const auto platformIdentifiers = std::make_shared<torvportello::DeviceIdentifiersProvider>();
    // The stores are taken from the record, so the identifiers and the analytics work over the
    // same ones. One provider object fills both platform identifier arguments.
    manager->start(torvportello::PortelloDependencies(
        qBundle, *dependencies.kvStorage, *dependencies.secretsStorage, platformIdentifiers,
        platformIdentifiers, std::make_shared<torvportello::LiveFileManager>(),
        std::move(customIdentifiers)));
    return dependencies;
}

} // namespace vesko
