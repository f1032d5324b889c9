/*
 * Keeps notification requests, settings and deliveries in memory and plays the part of the
 * system's notification service. A request with a trigger goes through add() into the pending
 * list, arm() sets a timer on the main loop, and fire() passes it to deliver(), which records it
 * and may ask the delegate how to present it. A request without a trigger is delivered at once.
 * The state is guarded by one mutex, which is released before callbacks, observers or the delegate
 * are called, so these may call back into the center. Setters let a test fix the date, the user's
 * answer and failures.
 */
#include "system/notifications/NotificationCenter.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace sys::notifications {
namespace {

// A setting is 2 when its option was asked for and 1 when not.
int settingFor(unsigned options, unsigned bit) {
    return (options & bit) ? 2 : 1;
}

// A date already reached gives a negative delay, which is raised to zero so that the timer is due
// at once.
Timer::Duration secondsFromNow(double seconds) {
    return std::chrono::duration_cast<Timer::Duration>(
        std::chrono::duration<double>(std::max(seconds, 0.0)));
}

} // namespace

NotificationCenter& NotificationCenter::current() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::requestAuthorization(
    unsigned options, const std::function<void(bool, std::exception_ptr)>& done) {
    std::exception_ptr error;
    bool granted = false;
    {
        const std::lock_guard lock(mutex_);
        authorizationRequests_.push_back(options);
        // Taking the error also clears it, so only one request fails. The status is left as it
        // was, and a later request can still prompt.
        error = std::exchange(authorizationError_, nullptr);
        // Only status 0 leads to a prompt; with any other status, the request reports the earlier
        // decision and changes no settings.
        if (!error && settings_.authorizationStatus == 0) {
            ++prompts_;
            const bool allowed = answer_ >= 2;
            // An answer of 2 or more allows. With answer 2 and only the alert option, the status
            // becomes 2, the alert setting 2, and badge and sound 1; adding the provisional option
            // makes the status 3. With answer 1, all of these settings are 1.
            settings_.authorizationStatus =
                allowed && (options & authorizationOption::provisional) ? 3 : answer_;
            const unsigned enabled = allowed ? options : 0;
            settings_.badgeSetting = settingFor(enabled, authorizationOption::badge);
            settings_.soundSetting = settingFor(enabled, authorizationOption::sound);
            settings_.alertSetting = settingFor(enabled, authorizationOption::alert);
            settings_.criticalAlertSetting =
                settingFor(enabled, authorizationOption::criticalAlert);
            settings_.providesAppNotificationSettings =
                (options & authorizationOption::providesAppNotificationSettings) != 0;
        }
        granted = settings_.authorizationStatus >= 2;
    }
    done(error ? false : granted, error);
}

void NotificationCenter::getNotificationSettings(
    const std::function<void(NotificationSettings)>& done) const {
    NotificationSettings settings;
    {
        const std::lock_guard lock(mutex_);
        settings = settings_;
    }
    done(settings);
}

void NotificationCenter::add(NotificationRequest request,
                             const std::function<void(std::exception_ptr)>& done) {
    std::exception_ptr error;
    {
        const std::lock_guard lock(mutex_);
        error = std::exchange(addError_, nullptr);
    }
    // A failed add stores and delivers nothing, and leaves a pending request with the same
    // identifier in place.
    if (error) {
        done(error);
        return;
    }
    // Both are copied because the request is moved away before arm() needs them.
    const std::string identifier = request.identifier;
    const auto trigger = request.trigger;
    if (!trigger) {
        deliver(std::move(request));
        done(nullptr);
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        // A new request replaces the pending one with its identifier. Without the cancel, the old
        // timer would still fire and deliver the new request at the old time.
        if (auto found = pending_.find(identifier); found != pending_.end()) {
            found->second.timer.cancel();
        }
        // The entry must exist before arm() runs, because arm() drops a timer whose identifier is
        // not pending.
        pending_[identifier] = Pending{std::move(request), Timer()};
    }
    arm(identifier, *trigger, mainLoop());
    done(nullptr);
}

// Called without the mutex held, since the date lookups take it themselves.
void NotificationCenter::arm(const std::string& identifier, const NotificationTrigger& trigger,
                             MainLoop& loop) {
    const std::optional<Date> next = nextTriggerDate(trigger);
    if (!next) {
        return; // never fires, stays pending
    }
    const double delay = next->timeIntervalSince(currentDate());
    Timer timer = Timer::once(
        secondsFromNow(delay), loop, [this, identifier, &loop] { fire(identifier, loop); }, loop);
    const std::lock_guard lock(mutex_);
    if (auto found = pending_.find(identifier); found != pending_.end()) {
        found->second.timer = timer;
    } else {
        // The request was removed while the timer was being made, so the timer has nothing left to
        // deliver.
        timer.cancel();
    }
}

// Runs when a timer is due. A request that does not repeat leaves the pending list before
// delivery; a repeating one stays and gets a new timer.
void NotificationCenter::fire(const std::string& identifier, MainLoop& loop) {
    NotificationRequest request;
    bool repeats = false;
    {
        const std::lock_guard lock(mutex_);
        auto found = pending_.find(identifier);
        if (found == pending_.end()) {
            return;
        }
        request = found->second.request;
        // The trigger is present here, because add() puts only requests with a trigger into the
        // pending list.
        repeats = std::visit([](const auto& kind) { return kind.repeats; }, *request.trigger);
        if (!repeats) {
            pending_.erase(found);
        }
    }
    if (repeats) {
        // The next date is reckoned from the current date at firing, so a 60-second trigger next
        // fires 60 seconds after this firing. This must precede deliver(), which takes the request
        // over.
        arm(identifier, *request.trigger, loop);
    }
    deliver(std::move(request));
}

// Every delivery is recorded, whether or not a delegate hears of it. The delegate is asked only if
// the application is in the foreground at this moment and the delegate is still alive.
void NotificationCenter::deliver(NotificationRequest request) {
    std::shared_ptr<NotificationCenterDelegate> receiver;
    DeliveredNotification notification{std::move(request), currentDate(), std::nullopt};
    std::size_t index = 0;
    {
        const std::lock_guard lock(mutex_);
        delivered_.push_back(notification);
        index = delivered_.size() - 1;
        receiver = inForeground_ ? delegate_.lock() : nullptr;
    }
    if (!receiver) {
        return;
    }
    // The posted call holds the delegate by shared pointer, which keeps it alive until the call
    // has run. The presentation options arrive later, when the delegate invokes the callback it is
    // given.
    mainLoop().post([this, receiver, notification, index] {
        receiver->willPresent(*this, notification, [this, index](unsigned options) {
            const std::lock_guard lock(mutex_);
            if (index < delivered_.size()) {
                delivered_[index].presentationOptions = options;
            }
        });
    });
}

void NotificationCenter::getPendingNotificationRequests(
    const std::function<void(std::vector<NotificationRequest>)>& done) const {
    std::vector<NotificationRequest> requests;
    {
        const std::lock_guard lock(mutex_);
        for (const auto& [identifier, pending] : pending_) {
            requests.push_back(pending.request);
        }
    }
    done(std::move(requests));
}

// Unknown identifiers are skipped, and notifications already delivered stay recorded.
void NotificationCenter::removePendingNotificationRequests(
    const std::vector<std::string>& identifiers) {
    const std::lock_guard lock(mutex_);
    for (const auto& identifier : identifiers) {
        if (auto found = pending_.find(identifier); found != pending_.end()) {
            found->second.timer.cancel();
            pending_.erase(found);
        }
    }
}

void NotificationCenter::removeAllPendingNotificationRequests() {
    const std::lock_guard lock(mutex_);
    for (auto& [identifier, pending] : pending_) {
        pending.timer.cancel();
    }
    pending_.clear();
}

void NotificationCenter::removeAllDeliveredNotifications() {
    const std::lock_guard lock(mutex_);
    delivered_.clear();
}

std::vector<DeliveredNotification> NotificationCenter::deliveredNotifications() const {
    const std::lock_guard lock(mutex_);
    return delivered_;
}

std::shared_ptr<NotificationCenterDelegate> NotificationCenter::delegate() const {
    const std::lock_guard lock(mutex_);
    return delegate_.lock();
}

// Observers are told of each call, even if the delegate is the same as before. They are copied
// first so that they run without the lock and can call delegate().
void NotificationCenter::setDelegate(const std::weak_ptr<NotificationCenterDelegate>& delegate) {
    std::vector<std::function<void()>> observers;
    {
        const std::lock_guard lock(mutex_);
        delegate_ = delegate;
        for (const auto& [key, observer] : delegateObservers_) {
            observers.push_back(observer);
        }
    }
    for (const auto& observer : observers) {
        observer();
    }
}

// The caller must keep the returned handle: the observer is removed when its last copy goes away.
// The handle must not outlive the center.
std::shared_ptr<void> NotificationCenter::observeDelegate(std::function<void()> changed) {
    std::uint64_t key = 0;
    {
        const std::lock_guard lock(mutex_);
        key = nextObserver_++;
        delegateObservers_[key] = std::move(changed);
    }
    // The pointer is null and serves only to carry the deleter, which shared_ptr runs for a null
    // pointer too. Testing the handle as a bool therefore gives false even while it is registered.
    return std::shared_ptr<void>(nullptr, [this, key](void*) {
        const std::lock_guard lock(mutex_);
        delegateObservers_.erase(key);
    });
}

// Without a set date this is the real time. A set date moves on with the main loop's clock: 90
// seconds of loop time after setCurrentDate(), it is 90 seconds later.
Date NotificationCenter::currentDate() const {
    const std::lock_guard lock(mutex_);
    if (!dateSet_) {
        return Date::now();
    }
    const auto elapsed =
        std::chrono::duration<double>(mainLoop().now() - loopTimeAtDateSet_).count();
    return dateSet_->addingTimeInterval(elapsed);
}

std::string NotificationCenter::timeZone() const {
    const std::lock_guard lock(mutex_);
    return timeZone_;
}

// An interval counts from now, while a calendar trigger gives a date strictly after now in the
// center's time zone. Any other kind, or a calendar date that cannot come, gives nothing, and
// arm() then sets no timer.
std::optional<Date> NotificationCenter::nextTriggerDate(const NotificationTrigger& trigger) const {
    const Date now = currentDate();
    if (const auto* interval = std::get_if<TimeIntervalTrigger>(&trigger)) {
        return now.addingTimeInterval(interval->timeInterval);
    }
    if (const auto* calendar = std::get_if<CalendarTrigger>(&trigger)) {
        return nextMatchingDate(calendar->dateComponents, now, timeZone());
    }
    return std::nullopt;
}

// Returns the center to its starting state between tests, except that delegate observers stay
// registered.
void NotificationCenter::reset() {
    const std::lock_guard lock(mutex_);
    for (auto& [identifier, pending] : pending_) {
        // A timer left running could fire for a later request that uses the same identifier.
        pending.timer.cancel();
    }
    pending_.clear();
    delivered_.clear();
    settings_ = NotificationSettings{};
    answer_ = 2;
    authorizationError_ = nullptr;
    addError_ = nullptr;
    authorizationRequests_.clear();
    prompts_ = 0;
    delegate_.reset();
    dateSet_.reset();
    timeZone_ = "UTC";
    inForeground_ = true;
}

// Timers already armed keep their delay, so the date has to be set before add() for a trigger to
// be reckoned from it.
void NotificationCenter::setCurrentDate(Date date) {
    const std::lock_guard lock(mutex_);
    dateSet_ = date;
    loopTimeAtDateSet_ = mainLoop().now();
}

void NotificationCenter::setTimeZone(std::string timeZone) {
    const std::lock_guard lock(mutex_);
    timeZone_ = std::move(timeZone);
}

// Used by the next request that prompts; a decision already made is not changed.
void NotificationCenter::setAuthorizationAnswer(int status) {
    const std::lock_guard lock(mutex_);
    answer_ = status;
}

// A status other than 0 set here makes later authorization requests skip the prompt.
void NotificationCenter::setSettings(const NotificationSettings& settings) {
    const std::lock_guard lock(mutex_);
    settings_ = settings;
}

void NotificationCenter::failNextAuthorizationRequest(std::exception_ptr error) {
    const std::lock_guard lock(mutex_);
    authorizationError_ = std::move(error);
}

void NotificationCenter::failNextAdd(std::exception_ptr error) {
    const std::lock_guard lock(mutex_);
    addError_ = std::move(error);
}

void NotificationCenter::setApplicationInForeground(bool inForeground) {
    const std::lock_guard lock(mutex_);
    inForeground_ = inForeground;
}

// Lists the options of every request, including those that failed or did not prompt; promptCount()
// counts only the prompts.
std::vector<unsigned> NotificationCenter::authorizationRequests() const {
    const std::lock_guard lock(mutex_);
    return authorizationRequests_;
}

int NotificationCenter::promptCount() const {
    const std::lock_guard lock(mutex_);
    return prompts_;
}

std::optional<DeliveredNotification>
NotificationCenter::delivered(const std::string& identifier) const {
    const std::lock_guard lock(mutex_);
    // A repeating request is recorded once per firing under the same identifier; going backwards
    // finds the latest.
    for (auto found = delivered_.rbegin(); found != delivered_.rend(); ++found) {
        if (found->request.identifier == identifier) {
            return *found;
        }
    }
    return std::nullopt;
}

// Acts as the user choosing an action on a delivered notification. False means no such
// notification was delivered; true is returned even without a delegate, in which case `completion`
// is not called.
bool NotificationCenter::respond(const std::string& identifier, const std::string& actionIdentifier,
                                 std::function<void()> completion) {
    const auto notification = delivered(identifier);
    const auto receiver = delegate();
    if (!notification) {
        return false;
    }
    if (receiver) {
        // An empty completion is replaced by one that does nothing, because calling an empty
        // std::function throws.
        receiver->didReceive(
            *this, *notification, actionIdentifier, completion ? std::move(completion) : [] {});
    }
    return true;
}

void NotificationCenter::requestSettings(const std::optional<std::string>& identifier) {
    // An identifier that was never delivered counts as none given, and the delegate is still
    // called.
    const auto notification = identifier ? delivered(*identifier) : std::nullopt;
    if (const auto receiver = delegate()) {
        receiver->openSettings(*this, notification);
    }
}

} // namespace sys::notifications
