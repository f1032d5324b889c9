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
    calls_.push_back("configure");
    if (!options_) {
        options_ = options;
    }
}

std::optional<AppServicesOptions> AppServices::options() const {
    const std::lock_guard lock(mutex_);
    return options_;
}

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

void AppServices::reset() {
    const std::lock_guard lock(mutex_);
    options_.reset();
    delegate_.reset();
    apnsToken_.reset();
    calls_.clear();
}

} // namespace sys::sdk
