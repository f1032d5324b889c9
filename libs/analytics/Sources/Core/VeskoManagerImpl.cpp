/*
 * Runs the live analytics: start copies the configuration and brings up the components one after
 * the other, and later calls are turned into component calls. Events get a fresh id and a
 * timestamp here and go to the event manager. User info changes meet in recordUserInfoUpdate,
 * which stores the merge and reports the difference. Operations other than start, logs and debug
 * events first wait for a start running on another thread. Tracking and changes of stored data
 * have no effect until enabled_ is set, which happens partway through start.
 */
#include "libs/analytics/Sources/Core/VeskoManagerImpl.hpp"

#include "libs/analytics/Sources/Core/UserInfo.hpp"
#include "libs/analytics/Sources/Core/UserInfoUpdates.hpp"
#include "libs/analytics/Sources/Core/VeskoValue.hpp"
#include "system/runtime/Fatal.hpp"
#include "system/runtime/ScopedBlockingCall.hpp"

namespace vesko {
namespace {

using tamblin::JSONValue;

// Reported as the file of debug events raised here. It is written out, so it does not vary with
// the build directory as __FILE__ can, and has to be changed by hand if the file moves.
constexpr const char* sourceFile = "libs/analytics/Sources/Core/VeskoManagerImpl.cpp";

double nowSince1970() {
    return sys::Date::now().timeIntervalSince1970();
}

// Names the calling thread as the one whose start runs, for its life; at its end, however the
// start ends, the callers waiting for it go on.
class StartUnderWay {
public:
    StartUnderWay(std::mutex& mutex, std::condition_variable& ended,
                  std::optional<std::thread::id>& thread, std::atomic<bool>& running)
        : mutex_(mutex)
        , ended_(ended)
        , thread_(thread)
        , running_(running) {
        // The id and the flag change under one lock, so a caller that saw the flag and then takes
        // the lock finds a matching id.
        const std::scoped_lock lock(mutex_);
        // Lets a call made from within the start pass waitForStartElsewhere; without the id that
        // thread would wait for itself forever.
        thread_ = std::this_thread::get_id();
        running_.store(true, std::memory_order_release);
    }
    // Also runs when the start throws. std::call_once then leaves its flag unset, so a later start
    // can try again, and the waiting callers are not stuck.
    ~StartUnderWay() {
        const std::scoped_lock lock(mutex_);
        thread_.reset();
        // The release pairs with the acquire in waitForStartElsewhere: a thread that reads this
        // false also sees what the start wrote, such as the dependencies pointer, without taking
        // the lock.
        running_.store(false, std::memory_order_release);
        ended_.notify_all();
    }
    // The destructor of a copy would announce the end of a start that is still running.
    StartUnderWay(const StartUnderWay&) = delete;
    StartUnderWay& operator=(const StartUnderWay&) = delete;

private:
    std::mutex& mutex_;
    std::condition_variable& ended_;
    std::optional<std::thread::id>& thread_;
    std::atomic<bool>& running_;
};

} // namespace

// The components exist from construction on, so their pointers are never null, but they get their
// configuration in start.
VeskoManagerImpl::VeskoManagerImpl()
    : apiManager_(std::make_shared<VeskoAPIManagerImpl>())
    , eventStorage_(std::make_shared<EventStorageImpl>())
    , eventManager_(std::make_shared<EventManagerImpl>())
    , installManager_(std::make_shared<InstallManagerImpl>())
    , sessionManager_(std::make_shared<SessionManagerImpl>())
    , synchronizationManager_(std::make_shared<SynchronizationManagerImpl>())
    , trackingConsent_(TrackingConsentManager::live()) {}

// Relies on sys::fatal not returning, since the pointer is null at that point. Some methods call
// this just for the check and ignore the result.
const VeskoDependencies& VeskoManagerImpl::dependencies() const {
    if (!unwrappedDependencies_) {
        sys::fatal("Call start before using Vesko");
    }
    return *unwrappedDependencies_;
}

// Waits for a running start, not for one that has yet to begin. A call made before start passes
// straight through and then meets the enabled_ test or the fatal check in dependencies().
void VeskoManagerImpl::waitForStartElsewhere() const {
    // Every tracking call asks: once no start runs, it goes on without taking the lock.
    if (!startRunning_.load(std::memory_order_acquire)) {
        return;
    }
    std::unique_lock lock(startMutex_);
    // The start may have ended between the flag check above and taking the lock, so the id is
    // looked at again here.
    if (!startingThread_ || *startingThread_ == std::this_thread::get_id()) {
        return;
    }
    sys::ScopedBlockingCall blocking; // a pool thread may wait here
    // The wait gives up the mutex, which the end of the start needs in order to clear the id. The
    // predicate guards against spurious wake-ups.
    startEnded_.wait(lock, [this] { return !startingThread_; });
}

// A second start returns without effect, and its configuration is ignored. One that arrives while
// the first still runs blocks in std::call_once until that has ended. Do not call start from
// inside itself: it would wait for itself.
void VeskoManagerImpl::start(const VeskoDependencies& given) {
    std::call_once(started_, [&] {
        // Declared first so that it is destroyed last: waiting callers go on after the whole
        // sequence, not partway through.
        const StartUnderWay underWay(startMutex_, startEnded_, startingThread_, startRunning_);
        // Must come before anything that calls dependencies(), such as recordUserInfoUpdate
        // further down.
        unwrappedDependencies_ = std::make_shared<const VeskoDependencies>(given);
        const auto& deps = *unwrappedDependencies_;
        // Drawn once in the start, so user actions carry the same process id for as long as this
        // manager lives.
        currentProcessId_.setWrappedValue(deps.uuidProvider());
        // The storage takes events before it has read the stored list, which can take a while:
        // what is tracked meanwhile goes to the list's file at once instead of being lost.
        eventStorage_->open(EventStorageDependencies{
            deps.backgroundChecker, deps.scheduler, deps.eventStorageQueue, deps.kvStorage,
            deps.sessionListener, deps.lurkwell, deps.pendingEventsFile});
        eventManager_->start(EventManagerDependencies{
            eventStorage_, deps.idProvider, deps.secretsStorage, deps.torvID,
            [] { return sys::Date::now(); }, [] { return sys::UUID(); }, deps.storefrontProvider});
        // Set before the remaining steps because recordUserInfoUpdate below does nothing while it
        // is false. From here on, debug events from other threads are let in; they use the event
        // manager, which has just been started, and no later component.
        enabled_ = true;

        apiManager_->start(APIManagerDependencies{
            .baseURL = deps.baseURL,
            .secondaryURLs = deps.secondaryURLs,
            .urlSession = deps.urlSession,
            .kvStorage = deps.kvStorage,
            .isTestEnvironment = deps.isTestEnvironment,
            .torvID = deps.torvID,
            .veskoVersion = deps.veskoVersion,
            .wicketKey = deps.wicketKey,
            .clientId = deps.idProvider->userDefaultsId().id,
            .lurkwell = deps.lurkwell.pullback(std::vector<std::string>{"vesko"}),
        });
        eventStorage_->load();

        // Both get the store before the startup update reads its old user info, so whatever they
        // change there is not reported by that update as a difference.
        userinfo::removeDeviceNameFromUserInfo(*deps.secretsStorage);
        userinfo::convertBundleVersionToString(*deps.secretsStorage);
        // Runs before the install and session managers start, so a user info event caused by it
        // goes to the event manager ahead of anything those two starts track.
        recordUserInfoUpdate(startupUserInfo(deps, sys::Date::now()));

        installManager_->start(InstallManagerDependencies{
            deps.kvStorage, deps.secretsStorage, deps.idProvider, deps.currentAppVersion,
            deps.bundleVersion, eventManager_, deps.installedBeforeVesko, deps.fileManager,
            [] { return sys::Date::now(); }});
        sessionManager_->start(SessionManagerDependencies{
            deps.backgroundChecker, eventManager_, !deps.isTestEnvironment, deps.kvStorage,
            deps.scheduler, deps.timeProvider, deps.uuidProvider, deps.sessionListener});
        // Comes after the storage has been opened and told to load and the API manager has been
        // started, because it is handed both.
        synchronizationManager_->start(SynchronizationManagerDependencies{
            eventStorage_, deps.sessionListener, deps.backgroundTaskScheduler, apiManager_,
            deps.scheduler, deps.syncQueue, deps.syncOnSessionEnd,
            deps.lurkwell.pullback(std::vector<std::string>{"vesko"})});
        // User actions from other threads ask this object for permission; they are still waiting
        // at this point, so they do not reach it before it is started.
        trackingConsent_._start(deps.kvStorage);
    });
}

VeskoManager::Map VeskoManagerImpl::sessionDataVeskoValue() {
    waitForStartElsewhere();
    return roundTripped(sessionManager_->currentSession().sessionData);
}

VeskoManager::Map VeskoManagerImpl::userInfoVeskoValue() {
    waitForStartElsewhere();
    const auto& store = *dependencies().secretsStorage;
    // The same lock that recordUserInfoUpdate holds while it writes, so the read cannot fall into
    // the middle of a change.
    const std::scoped_lock lock(store.monitor());
    return roundTripped(userinfo::userInfo(store).data);
}

std::optional<double> VeskoManagerImpl::firstInstallTimestamp() {
    waitForStartElsewhere();
    return installManager_->firstInstallTimestamp();
}

std::string VeskoManagerImpl::keychainId() {
    waitForStartElsewhere();
    return dependencies().idProvider->keychainId().id;
}

std::string VeskoManagerImpl::userDefaultsId() {
    waitForStartElsewhere();
    return dependencies().idProvider->userDefaultsId().id;
}

sys::UUID VeskoManagerImpl::currentSessionId() {
    waitForStartElsewhere();
    return sessionManager_->currentSession().id;
}

sys::UUID VeskoManagerImpl::currentProcessId() {
    waitForStartElsewhere();
    return currentProcessId_.wrappedValue();
}

bool VeskoManagerImpl::installedBeforeVesko() {
    waitForStartElsewhere();
    return dependencies().installedBeforeVesko;
}

void VeskoManagerImpl::addSessionData(const std::string& key, const JSONValue& value) {
    waitForStartElsewhere();
    // Before start the value is dropped silently; there is no fatal error as in addUserInfo.
    if (enabled_) {
        sessionManager_->setSessionData(value, key);
    }
}

void VeskoManagerImpl::updateSessionData(const Map& values) {
    waitForStartElsewhere();
    sessionManager_->currentSession();
    if (enabled_) {
        // The session manager merges into the data it reads under its own lock, so keys that
        // another caller changed meanwhile are kept.
        sessionManager_->mergeSessionData(values);
    }
}

// monetizationFieldsDidChange and recordFlag call this with the store's lock already held, so the
// monitor has to be one that the same thread can take again. The difference is worked out under
// the lock from the old and the read-back data; this method gives up its own hold before it tracks
// the events.
void VeskoManagerImpl::recordUserInfoUpdate(const Map& update) {
    if (!enabled_) {
        return;
    }
    const auto& deps = dependencies();
    const auto& store = *deps.secretsStorage;
    Map oldUserInfo;
    Map newUserInfo;
    UserInfoChanges changes;
    {
        const std::scoped_lock lock(store.monitor());
        oldUserInfo = userinfo::userInfo(store).data;
        newUserInfo = userinfo::updateUserInfo(store, update);
        changes = compareUserInfo(oldUserInfo, newUserInfo, update);
    }
    // An update that leaves nothing to report produces no event, so repeating one is cheap for the
    // event list.
    if (changes.updatedKeys.empty() && changes.lostKeys.empty()) {
        return;
    }
    eventManager_->trackUserInfoUpdated(
        UserInfoUpdatedPayload{oldUserInfo, newUserInfo, changes.updatedKeys, changes.lostKeys,
                               sys::UUID(), nowSince1970()});
    // Lost keys bring a second event after the user info event, not in place of it. With "plan"
    // and "city" in lostKeys, one warning goes out whose lost_keys array names both.
    if (!changes.lostKeys.empty()) {
        JSONValue::Array lost;
        for (const auto& key : changes.lostKeys) {
            lost.push_back(JSONValue::string(key));
        }
        DebugEventPayload payload;
        payload.severity = Severity::warning;
        payload.message = "UserInfoUpdated_LostKeys";
        payload.category = "vesko_automatic";
        payload.info = Map{{"lost_keys", JSONValue::array(std::move(lost))}};
        payload.file = sourceFile;
        payload.function = "trackUserInfoUpdated(oldUserInfo:newUserInfo:newData:eventManager:)";
        payload.line = __LINE__;
        payload.id = sys::UUID();
        payload.timestamp = nowSince1970();
        eventManager_->trackDebugEvent(payload);
    }
}

void VeskoManagerImpl::addUserInfo(const std::string& key, const JSONValue& value) {
    waitForStartElsewhere();
    // Called for its check alone: without it, a call before start would be dropped silently by the
    // enabled_ test in recordUserInfoUpdate instead of ending in the fatal error.
    dependencies();
    recordUserInfoUpdate(Map{{key, value}});
}

void VeskoManagerImpl::updateUserInfo(const Map& values) {
    waitForStartElsewhere();
    dependencies();
    recordUserInfoUpdate(values);
}

void VeskoManagerImpl::trackExperimentSegmentsReceived(
    const std::map<std::string, std::int64_t>& segments) {
    waitForStartElsewhere();
    dependencies();
    Map experiment;
    for (const auto& [name, segment] : segments) {
        experiment.emplace(name, JSONValue::int_(segment));
    }
    // Segments {"paywall": 2} are sent as {"experiment": {"paywall": 2}}. The event below is
    // tracked even when this update changed nothing and reported nothing.
    recordUserInfoUpdate(Map{{"experiment", JSONValue::object(std::move(experiment))}});
    eventManager_->trackExperimentSegmentsReceived();
}

void VeskoManagerImpl::monetizationFieldsDidChange(const Map& fields) {
    waitForStartElsewhere();
    const auto& store = *dependencies().secretsStorage;
    if (!enabled_) {
        return;
    }
    // The read of the stored object and the merge hold the store's lock together, so that
    // concurrent field changes are merged one after the other.
    const std::scoped_lock lock(store.monitor());
    Map merged;
    const auto stored = userinfo::userInfo(store).data;
    if (const auto found = stored.find("monetization"); found != stored.end()) {
        // A stored value that is not an object counts as missing: the merge then starts empty and
        // replaces it.
        if (const auto* object = std::get_if<Map>(&found->second.payload())) {
            merged = *object;
        }
    }
    // Given fields win over stored ones. Stored {"a": 1, "b": 2} with fields {"b": 3} gives {"a":
    // 1, "b": 3}.
    for (const auto& [name, value] : fields) {
        merged.insert_or_assign(name, value);
    }
    recordUserInfoUpdate(Map{{"monetization", JSONValue::object(std::move(merged))}});
}

void VeskoManagerImpl::recordFlag(const char* key, bool value) {
    waitForStartElsewhere();
    const auto& store = *dependencies().secretsStorage;
    if (!enabled_) {
        return;
    }
    // Held from the read to the update, so two threads setting the same new value cannot both find
    // the old one and record it twice.
    const std::scoped_lock lock(store.monitor());
    const auto stored = userinfo::userInfo(store).data;
    if (const auto found = stored.find(key); found != stored.end()) {
        // A missing flag or one of another type counts as different. A first false is therefore
        // recorded, while a second false returns here.
        if (const auto* flag = std::get_if<bool>(&found->second.payload());
            flag && *flag == value) {
            return;
        }
    }
    recordUserInfoUpdate(Map{{key, JSONValue::bool_(value)}});
}

void VeskoManagerImpl::isBaselineUserDidChange(bool isBaseline) {
    recordFlag("is_baseline", isBaseline);
}

void VeskoManagerImpl::isFreeUserDidChange(bool isFree) {
    recordFlag("is_free", isFree);
}

void VeskoManagerImpl::trackUserAction(const std::string& name, const Map& information) {
    waitForStartElsewhere();
    const sys::Date now = sys::Date::now();
    // Before start this returns quietly, as enabled_ is tested first. Afterwards the consent
    // manager decides by the action's name, and a refused action leaves no trace.
    if (!enabled_ || !trackingConsent_._canTrackUserAction(name)) {
        return;
    }
    const auto& deps = dependencies();
    UserActionPayload payload;
    // In the background the action carries the last foreground session's id and the background
    // mark, and no time since session start is set.
    if (deps.backgroundChecker.isInBackground()) {
        payload.lastForegroundSessionId = sessionManager_->lastForegroundSession().id;
        payload.isBackgroundEvent = true;
    } else {
        // One copy serves both fields, so the id and the start date belong to the same session
        // even if it changes meanwhile. A session begun 30 seconds ago gives 30.
        const Session session = sessionManager_->currentSession();
        payload.secondsFromSessionStart = now.timeIntervalSince(session.startDate);
        payload.sessionId = session.id;
    }
    payload.actionKind = name;
    payload.actionInfo = information;
    payload.processId = currentProcessId_.wrappedValue();
    payload.id = sys::UUID();
    payload.timestamp = nowSince1970();
    eventManager_->trackUserAction(payload);
}

void VeskoManagerImpl::trackCustomEvent(const std::string& name, const Map& data) {
    waitForStartElsewhere();
    const sys::Date now = sys::Date::now();
    // The order matters: enabled_ is tested first, so a call before start does not reach the fatal
    // check in dependencies(). Unlike user actions, custom events are dropped in the background
    // and are not subject to the consent check.
    if (!enabled_ || dependencies().backgroundChecker.isInBackground()) {
        return;
    }
    const Session session = sessionManager_->currentSession();
    CustomEventPayload payload{data, sys::UUID(), nowSince1970(), session.id,
                               now.timeIntervalSince(session.startDate)};
    eventManager_->trackCustomEvent(name, payload);
}

// A log becomes a debug event with its name as the message. The file and line are those of this
// method, not of the caller, and like other debug events it does not wait for a running start.
void VeskoManagerImpl::trackLog(const std::string& name, Severity severity, const Map& data) {
    trackDebugEvent(severity, name, "track_log_legacy", std::nullopt, std::nullopt, std::nullopt,
                    std::nullopt, data, sourceFile, "trackLog(name:severity:data:)", __LINE__);
}

void VeskoManagerImpl::trackDebugEvent(
    Severity severity, const std::string& message, const std::string& category,
    const std::optional<std::string>& domain, const std::optional<std::string>& code,
    const std::optional<std::string>& type, const std::optional<std::string>& description,
    const Map& info, const std::string& file, const std::string& function, std::uint64_t line) {
    // There is deliberately no wait here, so this method must not use a component that start
    // brings up after setting enabled_. An event that arrives before that point is dropped.
    if (!enabled_) {
        return;
    }
    eventManager_->trackDebugEvent(DebugEventPayload{severity, message, category, domain, code,
                                                     type, description, info, file, function, line,
                                                     sys::UUID(), nowSince1970()});
}

// Unlike the track calls, the consent setters do not look at enabled_: a call made before start
// goes straight to the consent manager.
void VeskoManagerImpl::setAnalyticsTrackingConsent(bool accepted) {
    waitForStartElsewhere();
    trackingConsent_._setAnalyticsTrackingConsent(accepted);
}

void VeskoManagerImpl::setProfilingTrackingConsent(bool accepted) {
    waitForStartElsewhere();
    trackingConsent_._setProfilingTrackingConsent(accepted);
}

void VeskoManagerImpl::addTechnicalEvents(const std::set<std::string>& names) {
    waitForStartElsewhere();
    trackingConsent_._addTechnicalEvents(names);
}

void VeskoManagerImpl::addProfilingOnlyEvents(const std::set<std::string>& names) {
    waitForStartElsewhere();
    trackingConsent_._addProfilingOnlyEvents(names);
}

} // namespace vesko
