/*
 * Keeps in memory what callers hand over and answers with fixed identifiers, with no service
 * behind it. One mutex guards the shared state; the recording methods add their name to `calls_`
 * under the same lock as the value they store, and the readers return copies. Callbacks run
 * outside the lock, since `std::mutex` is not recursive and a callback may well call this object
 * again. The instance lives as long as the process, so tests call `reset` to keep one from seeing
 * another's records.
 */
#include "system/sdk/appservices/AppServices.hpp"

#include "system/bundle/Bundle.hpp"

namespace sys::sdk {

AppServicesOptions::AppServicesOptions(std::string googleAppID, std::string gcmSenderID)
    : googleAppID(std::move(googleAppID))
    , gcmSenderID(std::move(gcmSenderID))
    , bundleID(Bundle::main().bundleIdentifier()) {}

AppServices& AppServices::shared() {
    static AppServices services;
    return services;
}

void AppServices::configure(const AppServicesOptions& options) {
    const std::lock_guard lock(mutex_);
    // Recorded before the check, so a repeated call shows in `calls` although the first options
    // stay.
    calls_.push_back("configure");
    if (!options_) {
        options_ = options;
    }
}

std::optional<AppServicesOptions> AppServices::options() const {
    const std::lock_guard lock(mutex_);
    return options_;
}

// The completion runs on the calling thread before this returns. An empty one is skipped, but the
// call is still recorded.
void AppServices::installationID(
    const std::function<void(const std::optional<std::string>&)>& completion) {
    {
        const std::lock_guard lock(mutex_);
        calls_.push_back("installationID");
    }
    if (completion) {
        completion("installation-0001");
    }
}

// Held weakly: the caller must keep the delegate alive, and an empty pointer removes it.
void AppServices::setMessagingDelegate(std::weak_ptr<MessagingDelegate> delegate) {
    const std::lock_guard lock(mutex_);
    calls_.push_back("setMessagingDelegate");
    delegate_ = std::move(delegate);
}

void AppServices::setAPNSToken(const Data& token) {
    const std::lock_guard lock(mutex_);
    calls_.push_back("setAPNSToken");
    apnsToken_ = token;
}

std::optional<Data> AppServices::apnsToken() const {
    const std::lock_guard lock(mutex_);
    return apnsToken_;
}

// Needs no lock, as it touches no member, and leaves no entry in `calls_`.
std::optional<std::string> AppServices::appInstanceID() const {
    return "app-instance-0001";
}

// The parameters are dropped; `loggedEvents` gives names alone.
void AppServices::logEvent(const std::string& name, const std::map<std::string, std::string>&) {
    const std::lock_guard lock(mutex_);
    calls_.push_back("logEvent");
    loggedEvents_.push_back(name);
}

std::vector<std::string> AppServices::loggedEvents() const {
    const std::lock_guard lock(mutex_);
    return loggedEvents_;
}

// The value comes before the name: ("pro", "plan") stores "pro" under "plan", replacing an earlier
// value.
void AppServices::setUserProperty(const std::string& value, const std::string& name) {
    const std::lock_guard lock(mutex_);
    calls_.push_back("setUserProperty");
    userProperties_[name] = value;
}

std::optional<std::string> AppServices::userProperty(const std::string& name) const {
    const std::lock_guard lock(mutex_);
    const auto found = userProperties_.find(name);
    return found == userProperties_.end() ? std::nullopt : std::optional(found->second);
}

// Merges into the earlier consent: setting "ad_storage" leaves a stored "analytics_storage" as it
// was.
void AppServices::setConsent(const std::map<std::string, std::string>& consent) {
    const std::lock_guard lock(mutex_);
    calls_.push_back("setConsent");
    for (const auto& [type, value] : consent) {
        consent_[type] = value;
    }
}

std::map<std::string, std::string> AppServices::consent() const {
    const std::lock_guard lock(mutex_);
    return consent_;
}

void AppServices::appDidReceiveMessage(const notifications::UserInfo& payload) {
    const std::lock_guard lock(mutex_);
    calls_.push_back("appDidReceiveMessage");
    receivedMessages_.push_back(payload);
}

std::vector<notifications::UserInfo> AppServices::receivedMessages() const {
    const std::lock_guard lock(mutex_);
    return receivedMessages_;
}

// Locking the weak pointer gives a shared one that keeps the delegate alive through the call. With
// no delegate the token is lost, as it is not stored for a later one.
void AppServices::deliverRegistrationToken(const std::optional<std::string>& token) {
    std::shared_ptr<MessagingDelegate> delegate;
    {
        const std::lock_guard lock(mutex_);
        delegate = delegate_.lock();
    }
    if (delegate) {
        delegate->messagingDidReceiveRegistrationToken(token);
    }
}

std::vector<std::string> AppServices::calls() const {
    const std::lock_guard lock(mutex_);
    return calls_;
}

// Forgetting the options also lets the next `configure` take effect again.
void AppServices::reset() {
    const std::lock_guard lock(mutex_);
    options_.reset();
    delegate_.reset();
    apnsToken_.reset();
    calls_.clear();
    loggedEvents_.clear();
    receivedMessages_.clear();
    userProperties_.clear();
    consent_.clear();
}

} // namespace sys::sdk
