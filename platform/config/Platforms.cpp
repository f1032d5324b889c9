/*
 * Turns a configuration into running services. A run operation loads a configuration or takes a
 * given one, stores it with its environment, and then passes its sections to the app services and
 * the ads module. The first store also installs event forwarding, through notification observers
 * and through replaced methods on the app's delegate classes; later runs only swap the stored
 * values. The flags keep a start from being repeated, and the after-run step must follow the store
 * because it reads what was stored. Handlers that call back into the instance hold it weakly, so
 * it has to be owned by a shared pointer.
 */
#include "platform/config/Platforms.hpp"

#include "platform/config/Cipher.hpp"
#include "platform/device/ChinaChecks.hpp"
#include "platform/device/TilvLog.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/foundation/Base64.hpp"
#include "system/foundation/Hex.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/RegularFile.hpp"
#include "system/runtime/Fatal.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Device.hpp"
#include "system/ui/Window.hpp"

#include <cstdlib>
#include <iostream>
#include <mutex>
#include <set>

namespace tilvane {
namespace {

// The platform's configuration and information files are far smaller than this.
constexpr std::size_t maximumResourceBytes = 16 * 1024 * 1024;

// What the failure message shows in place of a key: never any of its characters.
constexpr const char* keyMask = "<redacted>";

// Each (class, selector) is hooked by the platform at most once per process, so that a second
// installation does not chain a second pair of handlers.
bool markHooked(const MethodClass& methodClass, const std::string& selector) {
    // Both objects are function statics, so the record is shared by every instance in the process.
    // The lock makes the lookup and the insertion one step: two threads asking for the same pair
    // cannot both be told to hook it.
    static std::mutex mutex;
    static std::set<std::pair<const MethodClass*, std::string>> hooked;
    const std::lock_guard lock(mutex);
    // emplace reports true only when the pair was new: the first call for a class and selector
    // gives true, a second one false. Classes are told apart by address, not by name.
    return hooked.emplace(&methodClass, selector).second;
}

// Keeps the order of the names, which matters because the callers use the result as a priority
// list. Names that match no mediator are dropped: three names with an unknown one in the middle
// give two entries, the first and the third. Duplicates stay.
std::vector<Mediator> mediators(const std::vector<std::string>& names) {
    std::vector<Mediator> list;
    for (const std::string& name : names) {
        if (auto mediator = mediatorFromConfigName(name)) {
            list.push_back(*mediator);
        }
    }
    return list;
}

// Matches names exactly, including case, and skips the rest: "click", "Click", "ilrd" gives click
// and ilrd. An empty or wholly unknown list gives an empty result, not an error.
std::vector<AdsManagerConfig::AnalyticsEventType> events(const std::vector<std::string>& names) {
    using Type = AdsManagerConfig::AnalyticsEventType;
    static const std::map<std::string, Type, std::less<>> known{
        {"request", Type::request}, {"impression", Type::impression}, {"click", Type::click},
        {"close", Type::close},     {"error", Type::error},           {"ilrd", Type::ilrd}};
    std::vector<Type> list;
    for (const std::string& name : names) {
        if (auto found = known.find(name); found != known.end()) {
            list.push_back(found->second);
        }
    }
    return list;
}

// Carries "not configured" through: a null id becomes an empty optional instead of being
// dereferenced, so callers can pass optional fields without testing them.
std::optional<std::string> deviceText(const std::shared_ptr<ADSConfig::AdUnitId>& id,
                                      const Device& device) {
    return id ? std::optional(id->currentId(device)) : std::nullopt;
}

AdsManagerConfig::HeaderBiddingConfig
slots(const std::shared_ptr<ADSConfig::Mediation::HeaderBidding::Config>& source,
      const Device& device) {
    // Starts with no slot filled, so a missing section gives the same result as a section that
    // names no slots.
    AdsManagerConfig::HeaderBiddingConfig config;
    if (source) {
        config.bannerSlot = deviceText(source->bannerSlot, device);
        config.interstitialSlot = deviceText(source->interstitialSlot, device);
        config.instantInterstitialSlot = deviceText(source->instantInterstitialSlot, device);
        config.appOpenSlot = deviceText(source->appOpenSlot, device);
        config.rewardedSlot = deviceText(source->rewardedSlot, device);
    }
    return config;
}

// The ad units and header bidding of one mediator section, as device texts.
template <class Target>
std::optional<Target> mediatorConfig(const ADSConfig::Mediation::MediatorConfig* source,
                                     const Device& device) {
    // An empty result tells the ads module that the mediator is not configured at all, which
    // differs from a section that is present but has no ad units.
    if (source == nullptr) {
        return std::nullopt;
    }
    Target target;
    if (const auto& units = source->adUnits) {
        if (units->banners) {
            // The list is created before the loop so that a configured but empty banner list stays
            // an empty list, while an absent one stays unset. The entries themselves are expected
            // to be non-null.
            target.adUnits.banners.emplace();
            for (const auto& banner : *units->banners) {
                target.adUnits.banners->push_back(banner->currentId(device));
            }
        }
        target.adUnits.mrec = deviceText(units->mrec, device);
        target.adUnits.interstitial = deviceText(units->interstitial, device);
        target.adUnits.instantInterstitial = deviceText(units->instantInterstitial, device);
        target.adUnits.appOpen = deviceText(units->appOpen, device);
        target.adUnits.rewarded = deviceText(units->rewarded, device);
        target.adUnits.native = deviceText(units->native, device);
    }
    // This is filled in even when the section has no header bidding: both networks then get a
    // value without slots.
    const auto& bidding = source->headerBidding;
    target.headerBidding =
        AdsManagerConfig::HeaderBidding{slots(bidding ? bidding->amazon : nullptr, device),
                                        slots(bidding ? bidding->smaato : nullptr, device)};
    return target;
}

std::string hexOf(const sys::Data& token) {
    return sys::hexString(token);
}

} // namespace

std::shared_ptr<Platforms> Platforms::sharedInstance() {
    // The static initialiser runs once, on first use, and the language makes concurrent first
    // calls wait for it.
    static const std::shared_ptr<Platforms> shared = [] {
        const auto& bundle = sys::Bundle::main();
        const auto& info = bundle.infoDictionary();
        // The values are matched to the Services fields by position. The two nulls are the
        // user-notification centre and the ads module; the module can be supplied later through
        // setAdsModule, and until then the ads section is not applied.
        return make(Services{
            bundle.bundlePath(), sys::sdk::AppServices::shared(), sys::ui::Application::shared(),
            sys::NotificationCenter::defaultCenter(), DeviceInfoStore::shared(), Device::shared(),
            nullptr, nullptr, info && info->contains("UIApplicationSceneManifest")});
    }();
    return shared;
}

// Creation goes through a shared pointer because the run operations call weak_from_this and
// shared_from_this. Without a shared owner the first gives an empty pointer, so handlers would do
// nothing, and the second throws.
std::shared_ptr<Platforms> Platforms::make(Services services) {
    return std::make_shared<Platforms>(std::move(services));
}

Platforms::Platforms(Services services)
    : services_(std::move(services)) {}

MethodClass& Platforms::methodClass() const {
    // The platform answers the notification centre's delegate calls when it is the delegate.
    static MethodClass platforms("TilvPlatforms");
    // The static flag makes the definition happen once although methodClass is called many times.
    // All instances share this one class object, and hookResponseHandler compares its address to
    // recognise the platform's own class.
    static const bool defined = [] {
        platforms.define<selectors::DidReceiveNotificationResponse>(
            selectors::didReceiveNotificationResponseSelector,
            [](MethodObject& receiver, const std::string&,
               const std::function<void()>& completion) {
                static_cast<Platforms&>(receiver).userNotificationCenterDidReceiveResponse(
                    completion);
            });
        return true;
    }();
    (void)defined;
    return platforms;
}

const std::string& Platforms::version() {
    static const std::string version = versionIn(sys::Bundle::main().bundlePath());
    return version;
}

std::string Platforms::versionIn(const std::filesystem::path& resourceFolder) {
    const auto info = resourceFolder / "Tilvane_Platforms_Tilvane_Platforms.bundle" /
                      "Tilvane_Platforms_Info.json";
    try {
        // A file that cannot be read is parsed as empty text. Whether a step throws or merely
        // yields something that is not an object, the result is "unknown". The value must also be
        // a string: {"version": "3.1"} gives "3.1", but {"version": 3} gives "unknown".
        const auto text = sys::readRegularFile(info, maximumResourceBytes, sys::Links::follow);
        const sys::JSONNode list = sys::JSONDecoder::parse(text.value_or(""));
        if (const auto found = list.find("version");
            list.is_object() && found != list.end() && found->is_string()) {
            return found->get<std::string>();
        }
    } catch (const std::exception&) {
    }
    return "unknown";
}

std::optional<std::string> Platforms::configurationKeySetting() {
    const char* key = std::getenv(keySettingName);
    // A variable that is set but empty counts as not set. The text is copied at once, since a
    // later change of the environment may invalidate the pointer from getenv. run() does not
    // consult this setting; a caller has to pass the result to runWithKey.
    return key && *key ? std::optional<std::string>(key) : std::nullopt;
}

std::shared_ptr<PlatformsConfig>
Platforms::loadConfiguration(const std::filesystem::path& resourceFolder,
                             const std::optional<std::string>& key) {
    const std::filesystem::path path = resourceFolder / configurationResourceName;
    std::error_code missing;
    // The overload with an error code does not throw on a failed lookup, it answers false. The
    // check stands outside the try block, so a missing file keeps its own message and is not
    // reported as a decryption failure.
    if (!std::filesystem::is_regular_file(path, missing)) {
        throw PlatformsLoadError("could not find TilvPlatformsConfig file");
    }
    try {
        const auto read = sys::readRegularFile(path, maximumResourceBytes, sys::Links::follow);
        if (!read) {
            throw std::runtime_error("The file could not be read.");
        }
        const std::string& content = *read;
        std::shared_ptr<PlatformsConfig> config;
        // The presence of a key alone selects the format; the content is not probed. A file in the
        // other format therefore fails in decoding instead of being accepted.
        if (key) {
            // Base64 is ASCII: text that is not UTF-8 is not Base64 either.
            const auto cipher = sys::dataFromBase64(content);
            if (!cipher) {
                throw ConfigError::decryption();
            }
            // The view passed to the decoder borrows the bytes of this buffer, which lives only
            // until the end of the branch.
            const sys::Data plain = decryptData(*cipher, *key);
            config = PlatformsConfig::decode(
                std::string_view(reinterpret_cast<const char*>(plain.data()), plain.size()));
            // Set after decoding, so that it replaces whatever the document itself held in this
            // field.
            config->key = keyMask;
        } else {
            config = PlatformsConfig::decode(content);
        }
        return config;
    } catch (const std::exception& error) {
        // Rewraps every standard exception from reading, decrypting or decoding, because
        // loadAndStore catches PlatformsLoadError only. The text shows the mask when a key was
        // given and "-" when there was none, followed by the cause.
        throw PlatformsLoadError(std::string("Fail to decrypt TilvPlatformsConfig with key: ") +
                                 (key ? keyMask : "-") + ". " + error.what());
    }
}

void Platforms::run() {
    // No key means that the file is read as plain JSON.
    loadAndStore(std::nullopt, Environment::appstore);
    afterRun();
}

void Platforms::runWithKey(const std::optional<std::string>& key, Environment environment) {
    loadAndStore(key, environment);
    afterRun();
}

void Platforms::runWithKey(const std::optional<std::string>& key, const sys::ui::LaunchOptions&,
                           Environment environment) {
    runWithKey(key, environment);
}

void Platforms::runWithConfig(std::shared_ptr<Config> config, const sys::ui::LaunchOptions&,
                              Environment environment) {
    // Without any configuration the file is loaded by a whole run, whose after-run step is the
    // only one: the step runs once per run operation.
    if (store(std::move(config), environment)) {
        afterRun();
    }
}

void Platforms::loadAndStore(const std::optional<std::string>& key, Environment environment) {
    std::shared_ptr<Config> config;
    try {
        config = loadConfiguration(services_.resourceFolder, key);
    } catch (const PlatformsLoadError& error) {
        // Relies on fatal ending the program: a configuration that did not load must not reach the
        // delegate or the store.
        sys::fatal(error.what());
    }
    if (auto delegate = delegate_.lock(); delegate && delegate->platformsWillRunWith) {
        // What the delegate returns is what gets stored, so it may change or replace the
        // configuration. A configuration handed to runWithConfig goes straight to store and does
        // not pass through this call.
        config = delegate->platformsWillRunWith(config);
    }
    store(std::move(config), environment);
}

// Handles three cases. A given configuration replaces the stored one; a null one with an earlier
// configuration present keeps that and changes the environment only; a null one with nothing
// stored turns into a run from the file.
bool Platforms::store(std::shared_ptr<Config> config, Environment environment) {
    if (config) {
        config_ = std::move(config);
    } else if (!config_) {
        // The nested run comes back into store with the loaded configuration and then performs the
        // after-run step, hence the false result here.
        runWithKey(std::nullopt, environment);
        return false;
    }
    environment_ = environment;
    // A repeated run ends here with the new configuration and environment in place. Going on would
    // register the observers a second time, and each application event would then be handled
    // twice.
    if (flags_.isRunned) {
        return true;
    }
    // Only the start-up sets the request blocking, once: the platform's own domain, no hosts.
    URLProtocolBlockingForChina::configure(true, {});
    installForwarding();
    flags_.isRunned = true;
    return true;
}

// The order matters: the ads start sets the flag that willEnterForeground tests, and the delegate
// hears of the run last, when the services have been dealt with. A section that the environment
// lacks is skipped.
void Platforms::afterRun() {
    if (!config_) {
        return;
    }
    if (auto firebase = config_->firebaseConfigFor(environment_)) {
        runFirebaseWith(*firebase);
    }
    if (auto ads = config_->adsConfigFor(environment_)) {
        runAdsWith(*ads);
        adsRunStep();
    }
    // An app launched into the foreground may get no foreground notification for that launch, so
    // the step is made up for here, once. After a background launch it is left to the notification
    // observer.
    if (services_.application.applicationState() != sys::ui::ApplicationState::background &&
        !flags_.isForegroundLaunchProcesssed) {
        flags_.isForegroundLaunchProcesssed = true;
        willEnterForeground();
    }
    if (auto delegate = delegate_.lock(); delegate && delegate->platformsDidRunWith) {
        delegate->platformsDidRunWith(config_);
    }
}

std::optional<FreeFormObject> Platforms::appConfig() const {
    // Before the first run nothing is stored, and the result is empty.
    return config_ ? config_->appConfigFor(environment_) : std::nullopt;
}

void Platforms::runFirebaseWith(const FirebaseConfig& section) {
    if (flags_.isFirebaseRunned) {
        std::cout << "WARNING: Firebase already runned - run call ignored." << std::endl;
        return;
    }
    sys::sdk::AppServicesOptions options(section.googleAppID, section.gcmSenderID);
    options.apiKey = section.apiKey;
    // The options start with a bundle identifier of their own, which is overwritten only by a
    // configured one. The other fields are copied even when the section leaves them unset.
    if (section.bundleID) {
        options.bundleID = section.bundleID;
    }
    options.clientID = section.clientID;
    options.projectID = section.projectID;
    options.databaseURL = section.databaseURL;
    options.deepLinkURLScheme = section.deepLinkURLScheme;
    options.storageBucket = section.storageBucket;
    options.appGroupID = section.appGroupID;
    services_.appServices.configure(options);
    services_.appServices.installationID([](const std::optional<std::string>&) {});
    // Registration tokens come back through messagingDidReceiveRegistrationToken. The delegate is
    // set after configure, and shared_from_this needs the instance to be owned by a shared
    // pointer.
    services_.appServices.setMessagingDelegate(
        std::static_pointer_cast<sys::sdk::MessagingDelegate>(shared_from_this()));
    flags_.isFirebaseRunned = true;
}

// Only copies the section into the module's configuration; adsRunStep starts the module and sets
// the flag tested here. Calling this again before the start therefore overwrites the values, while
// after the start it changes nothing.
void Platforms::runAdsWith(const ADSConfig& section) {
    if (flags_.isADSRunned) {
        adsLog("WARNING: AdsModule already runned - run call ignored.");
        return;
    }
    if (!services_.adsModule) {
        adsLog("No ads module is present; the ads section is not applied.");
        return;
    }
    // This is a reference into the module, so the assignments below take effect there directly.
    // They have to be done before adsRunStep queues the module's start.
    AdsManagerConfig& target = services_.adsModule->config();
    const Device& device = services_.device;
    // Without a settings section the module keeps the settings it has. Mediation and networks
    // further down are replaced in either case.
    if (const auto& s = section.settings) {
        AdsManagerConfig::Settings& settings = target.settings;
        settings.shouldShowConsentDialog = s->shouldShowConsentDialog;
        settings.setBannerRefreshInterval(s->bannerRefreshInterval);
        settings.bannerPrecacheInterval = s->bannerPrecacheInterval;
        settings.shouldUseSmallBannersForIPad = s->shouldUseSmallBannersForIPad;
        settings.shouldUpdateIntertstitials = s->shouldUpdateIntertstitials;
        settings.shouldUpdateRewardedVideos = s->shouldUpdateRewardedVideos;
        settings.isTestMode = s->isTestMode;
        settings.isSoundMuted = s->isSoundMuted;
        settings.bannerMediationPriority = mediators(s->bannerMediationPriority);
        settings.interstitialMediationPriority = mediators(s->interstitialMediationPriority);
        settings.rewardedVideoMediationPriority = mediators(s->rewardedVideoMediationPriority);
        settings.reportableEvents = events(s->reportableEvents);
    }
    const auto* mediation = section.mediation.get();
    target.mediation =
        AdsManagerConfig::Mediation{mediatorConfig<AdsManagerConfig::AppLovinConfig>(
                                        mediation ? mediation->appLovin.get() : nullptr, device),
                                    mediatorConfig<AdsManagerConfig::AdMobConfig>(
                                        mediation ? mediation->adMob.get() : nullptr, device)};
    // Built from scratch and assigned whole, so a network missing from this section does not
    // survive from an earlier call.
    AdsManagerConfig::Networks networks;
    if (section.networks && section.networks->amazon) {
        networks.amazon = AdsManagerConfig::AmazonConfig{section.networks->amazon->appKey,
                                                         section.networks->amazon->useGeolocation};
    }
    if (section.networks && section.networks->pubMatic) {
        networks.pubMatic = AdsManagerConfig::PubMaticConfig{section.networks->pubMatic->storeUrl};
    }
    target.networks = std::move(networks);

    // The closures below end up inside the module, which this instance owns. Capturing a shared
    // pointer would close a cycle, instance to module to closure to instance, and neither would be
    // freed.
    const std::weak_ptr<Platforms> weak = weak_from_this();
    target.settings.viewControllerForPresenting =
        [weak]() -> std::shared_ptr<sys::ui::ViewController> {
        if (auto platforms = weak.lock()) {
            if (auto ads = platforms->adsDelegate_.lock();
                ads && ads->viewControllerForPresentingAds) {
                // The delegate's answer is final, even a null one. Only without such a delegate
                // does the first window's root controller serve, and failing that a new, empty
                // controller, so the fallbacks do not return null.
                return ads->viewControllerForPresentingAds();
            }
            const auto windows = platforms->services_.application.windows();
            if (!windows.empty() && windows.front()->rootViewController()) {
                return windows.front()->rootViewController();
            }
        }
        return sys::ui::make<sys::ui::ViewController>();
    };
    target.settings.bannerPlaceholder = [weak]() -> std::shared_ptr<sys::ui::View> {
        if (auto platforms = weak.lock()) {
            if (auto ads = platforms->adsDelegate_.lock(); ads && ads->bannerPlaceholder) {
                return ads->bannerPlaceholder();
            }
        }
        return nullptr;
    };
}

void Platforms::adsRunStep() {
    if (flags_.isADSRunned) {
        adsLog("WARNING: AdsModule already runned - run call ignored.");
        return;
    }
    // The flag stays unset here, so a module supplied later can still be started by another run.
    if (!services_.adsModule) {
        return;
    }
    const std::weak_ptr<Platforms> weak = weak_from_this();
    // The start is queued on the main loop instead of running inside the caller. The task owns the
    // module, which keeps it alive until then even if setAdsModule replaces it, but holds the
    // instance weakly.
    sys::mainLoop().post([weak, module = services_.adsModule] {
        module->run([weak] {
            if (auto platforms = weak.lock()) {
                if (auto ads = platforms->adsDelegate_.lock(); ads && ads->platformsDidRunADS) {
                    ads->platformsDidRunADS();
                }
            }
        });
    });
    // Set when the start is queued, not when it has happened: a second call before the loop gets
    // to the task must not queue another, and afterRun tests the flag through willEnterForeground
    // in the same pass.
    flags_.isADSRunned = true;
}

// Reached both from the foreground notification and from afterRun at launch.
void Platforms::willEnterForeground() {
    // In an app with scenes, having no window means there is nothing on screen yet, so no ads
    // session is begun.
    if (services_.usesScenes && services_.application.windows().empty()) {
        return;
    }
    // Both tests are needed: the flag remains set if setAdsModule later takes the module away.
    if (flags_.isADSRunned && services_.adsModule) {
        services_.adsModule->startSession();
    }
}

void Platforms::didEnterBackground() {
    if (flags_.isADSRunned && services_.adsModule) {
        services_.adsModule->endSession();
    }
}

// The constant answer has an effect: the hook on the application delegate combines it with the
// app's own by "or", so if the app says false while this instance lives, the system is told true.
bool Platforms::willOpenWithUrl(const std::string&, const sys::JSONNode&) {
    return true;
}

bool Platforms::continueUserActivity(const UserActivity&) {
    return true;
}

void Platforms::didRegisterForRemoteNotificationsWith(const sys::Data& token) {
    TilvLog::log("[Notification Token] " + hexOf(token));
    services_.appServices.setAPNSToken(token);
}

void Platforms::messagingDidReceiveRegistrationToken(const std::optional<std::string>& token) {
    // A missing token changes nothing: the stored one stays and the delegate is not called.
    if (!token) {
        return;
    }
    // Stored before the delegate is told, so that a delegate looking into the store finds the new
    // token.
    services_.store.setInfo(sys::PropertyListValue(*token), InfoField::Case::fcmToken);
    if (auto delegate = firebaseDelegate_.lock(); delegate && delegate->firebaseDidReceive) {
        delegate->firebaseDidReceive(*token);
    }
}

void Platforms::userNotificationCenterDidReceiveResponse(const std::function<void()>& completion) {
    if (completion) {
        completion();
    }
}

void Platforms::userNotificationCenterWillPresent(
    const std::function<void(NotificationPresentationOption)>& completion) {
    if (!completion) {
        return;
    }
    // atoi stops at the first character that is not a digit: "14.2.1" gives 14 and so banner,
    // "13.7" gives 13 and so alert. Text without a leading number gives 0, which also means alert.
    const bool fromVersion14 = std::atoi(sys::ui::Device::current().systemVersion().c_str()) >= 14;
    completion(fromVersion14 ? NotificationPresentationOption::banner
                             : NotificationPresentationOption::alert);
}

// Called by store once per instance, on its first run. Observers report life-cycle events; the
// calls that reach only the app's delegate are intercepted by replacing its methods.
void Platforms::installForwarding() {
    namespace names = sys::ui::ApplicationNotification;
    const std::weak_ptr<Platforms> weak = weak_from_this();
    // The outer lambda borrows local state and is used only in this function. The handler it
    // registers copies the weak pointer and the method pointer, because it outlives the call.
    const auto observe = [&](const char* name, void (Platforms::*handler)()) {
        observers_.push_back(services_.notificationCenter.addObserver(
            name, nullptr, [weak, handler](const sys::Notification&) {
                if (auto platforms = weak.lock()) {
                    ((*platforms).*handler)();
                }
            }));
    };
    observe(names::willEnterForeground, &Platforms::willEnterForeground);
    observe(names::didBecomeActive, &Platforms::didBecomeActive);
    observe(names::willResignActive, &Platforms::willResignActive);
    observe(names::didEnterBackground, &Platforms::didEnterBackground);
    observe(names::willTerminate, &Platforms::willTerminate);

    const auto appDelegate =
        std::dynamic_pointer_cast<MethodObject>(services_.application.delegate());
    // With no delegate, or one that is not a MethodObject, there is no method to replace. The
    // function ends here, so the user-notification centre is not joined either.
    if (!appDelegate) {
        return;
    }
    MethodClass& delegateClass = appDelegate->methodClass();
    using namespace selectors;
    if (markHooked(delegateClass, openURLSelector)) {
        // The replacement must call the old implementation, but swizzleMethod returns that only
        // after it has been given the replacement. The shared holder solves this: the lambda
        // captures it empty, and the assignment fills it. It stays empty when there was nothing to
        // replace, hence the tests before each call. The other hooks work the same way.
        auto previous = std::make_shared<std::function<OpenURL>>();
        *previous = swizzleMethod<OpenURL>(
            delegateClass, openURLSelector,
            [weak, previous](MethodObject& receiver, const std::string& url,
                             const sys::JSONNode& options) {
                // Each answer gets its own variable so that both sides run. Written as one "or"
                // expression, a true from the app would skip the platform's handler.
                const bool handledBefore = *previous && (*previous)(receiver, url, options);
                const auto platforms = weak.lock();
                const bool handled = platforms && platforms->willOpenWithUrl(url, options);
                return handledBefore || handled;
            });
    }
    if (markHooked(delegateClass, continueUserActivitySelector)) {
        auto previous = std::make_shared<std::function<ContinueUserActivity>>();
        *previous = swizzleMethod<ContinueUserActivity>(
            delegateClass, continueUserActivitySelector,
            [weak, previous](MethodObject& receiver, const UserActivity& activity,
                             const std::function<void(const std::vector<std::string>&)>& restore) {
                // The restore callback goes to the app's implementation alone; the platform's
                // handler gets just the activity.
                const bool handledBefore = *previous && (*previous)(receiver, activity, restore);
                const auto platforms = weak.lock();
                const bool handled = platforms && platforms->continueUserActivity(activity);
                return handledBefore || handled;
            });
    }
    if (markHooked(delegateClass, didRegisterForRemoteNotificationsSelector)) {
        auto previous = std::make_shared<std::function<DidRegisterForRemoteNotifications>>();
        *previous = swizzleMethod<DidRegisterForRemoteNotifications>(
            delegateClass, didRegisterForRemoteNotificationsSelector,
            [weak, previous](MethodObject& receiver, const sys::Data& token) {
                // The app's own handler sees the token first, then the platform passes it on to
                // the messaging service.
                if (*previous) {
                    (*previous)(receiver, token);
                }
                if (auto platforms = weak.lock()) {
                    platforms->didRegisterForRemoteNotificationsWith(token);
                }
            });
    }
    if (markHooked(delegateClass, didReceiveRemoteNotificationSelector)) {
        auto previous = std::make_shared<std::function<DidReceiveRemoteNotification>>();
        *previous = swizzleMethod<DidReceiveRemoteNotification>(
            delegateClass, didReceiveRemoteNotificationSelector,
            [weak, previous](MethodObject& receiver, const sys::JSONNode& userInfo,
                             const std::function<void(BackgroundFetchResult)>& completion) {
                // Unlike the other hooks, this one asks the platform's delegate first and, if it
                // handles silent pushes, leaves the app's implementation out. Both would receive
                // the same completion handler, and it could be called twice.
                if (auto platforms = weak.lock()) {
                    if (auto delegate = platforms->delegate_.lock();
                        delegate && delegate->didReceiveSilentPushWithUserInfo) {
                        const auto result = delegate->didReceiveSilentPushWithUserInfo(userInfo);
                        if (completion) {
                            completion(result);
                        }
                        return;
                    }
                }
                if (*previous) {
                    (*previous)(receiver, userInfo, completion);
                } else if (completion) {
                    // The system expects its handler to be called once.
                    completion(BackgroundFetchResult::noData);
                }
            });
    }
    joinUserNotificationCenter();
}

void Platforms::hookResponseHandler(MethodObject& notificationDelegate) {
    using namespace selectors;
    MethodClass& delegateClass = notificationDelegate.methodClass();
    // The platform's own class already defines this selector, so it needs no hook. Testing that
    // first also keeps the class out of the record of hooked ones.
    if (&delegateClass == &methodClass() ||
        !markHooked(delegateClass, didReceiveNotificationResponseSelector)) {
        return;
    }
    // The replacement leaves the app's handling as it is; what it adds is the completion call for
    // a delegate class that had no implementation.
    auto previous = std::make_shared<std::function<DidReceiveNotificationResponse>>();
    *previous = swizzleMethod<DidReceiveNotificationResponse>(
        delegateClass, didReceiveNotificationResponseSelector,
        [previous](MethodObject& receiver, const std::string& action,
                   const std::function<void()>& completion) {
            if (*previous) {
                (*previous)(receiver, action, completion);
            } else if (completion) {
                // The system expects its handler to be called once.
                completion();
            }
        });
}

void Platforms::joinUserNotificationCenter() {
    using namespace selectors;
    const auto centre = services_.userNotificationCenter;
    if (!centre) {
        return;
    }
    // An app delegate that is already in place is kept and hooked. Only an unoccupied centre gets
    // this instance as its delegate.
    if (auto current = centre->delegate()) {
        hookResponseHandler(*current);
    } else {
        centre->send<SetDelegate>(setDelegateSelector,
                                  std::static_pointer_cast<MethodObject>(shared_from_this()));
    }
    // The app may set its delegate after this point, so the setter is hooked as well and each new
    // delegate's class is treated like the present one. On the first join the platform's own
    // setting above happens before this replacement.
    MethodClass& centreClass = centre->methodClass();
    if (!markHooked(centreClass, setDelegateSelector)) {
        return;
    }
    const std::weak_ptr<Platforms> weak = weak_from_this();
    auto previous = std::make_shared<std::function<SetDelegate>>();
    *previous = swizzleMethod<SetDelegate>(
        centreClass, setDelegateSelector,
        [weak, previous](MethodObject& receiver, const std::shared_ptr<MethodObject>& delegate) {
            if (*previous) {
                (*previous)(receiver, delegate);
            }
            // The old setter has already run, so the centre holds the delegate by now. Clearing
            // the delegate with null leaves nothing to hook.
            if (auto platforms = weak.lock(); platforms && delegate) {
                platforms->hookResponseHandler(*delegate);
            }
        });
}

// Not part of the run operations: the app calls it with its scene delegate. Repeating the call for
// the same class does nothing, because of the hook record.
void Platforms::connectWithSceneDelegate(const std::shared_ptr<MethodObject>& sceneDelegate) {
    using namespace selectors;
    if (!sceneDelegate) {
        return;
    }
    MethodClass& sceneClass = sceneDelegate->methodClass();
    const std::weak_ptr<Platforms> weak = weak_from_this();
    if (markHooked(sceneClass, sceneOpenURLContextsSelector)) {
        auto previous = std::make_shared<std::function<SceneOpenURLContexts>>();
        *previous = swizzleMethod<SceneOpenURLContexts>(
            sceneClass, sceneOpenURLContextsSelector,
            [weak, previous](MethodObject& receiver, const std::vector<URLContext>& contexts) {
                if (*previous) {
                    (*previous)(receiver, contexts);
                }
                for (const URLContext& context : contexts) {
                    // Locked anew for each context, so handling stops if the instance goes away
                    // between two URLs. The app's own handler has had the full list by then.
                    const auto platforms = weak.lock();
                    if (!platforms) {
                        break;
                    }
                    // Rebuilds the options that the application-level call would carry, so
                    // willOpenWithUrl gets the same form from both routes. The open-in-place entry
                    // is present each time, the other two only if the context has them: a context
                    // with just a source application gives two entries.
                    sys::JSONNode options = sys::JSONNode::object();
                    if (context.sourceApplication) {
                        options["UIApplicationOpenURLOptionsSourceApplicationKey"] =
                            *context.sourceApplication;
                    }
                    if (context.annotation) {
                        options["UIApplicationOpenURLOptionsAnnotationKey"] = *context.annotation;
                    }
                    options["UIApplicationOpenURLOptionsOpenInPlaceKey"] = context.openInPlace;
                    // The answer is dropped, since the scene handler has no result to report.
                    platforms->willOpenWithUrl(context.url, options);
                }
            });
    }
    if (markHooked(sceneClass, sceneContinueUserActivitySelector)) {
        auto previous = std::make_shared<std::function<SceneContinueUserActivity>>();
        *previous = swizzleMethod<SceneContinueUserActivity>(
            sceneClass, sceneContinueUserActivitySelector,
            [weak, previous](MethodObject& receiver, const UserActivity& activity) {
                // As with URLs, the app's own handler goes first, and the platform's part is
                // skipped when the instance no longer exists.
                if (*previous) {
                    (*previous)(receiver, activity);
                }
                if (auto platforms = weak.lock()) {
                    platforms->continueUserActivity(activity);
                }
            });
    }
}

} // namespace tilvane
