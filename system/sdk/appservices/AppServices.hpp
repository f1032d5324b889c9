// Stands for the analytics, crash-reporting and messaging service SDK: the options record its
// default app is configured with, the installation service, the messaging service's delegate
// and push-service token. Records what it was given, in order, for tests to read.
#pragma once

#include "system/foundation/Data.hpp"
#include "system/notifications/UserInfoValue.hpp"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sys::sdk {

struct AppServicesOptions {
    // The bundle identifier starts as the main bundle's.
    AppServicesOptions(std::string googleAppID, std::string gcmSenderID);

    std::string googleAppID;
    std::string gcmSenderID;
    std::optional<std::string> apiKey;
    std::optional<std::string> bundleID;
    std::optional<std::string> clientID;
    std::optional<std::string> projectID;
    std::optional<std::string> databaseURL;
    std::optional<std::string> deepLinkURLScheme;
    std::optional<std::string> storageBucket;
    std::optional<std::string> appGroupID;
};

class MessagingDelegate {
public:
    virtual ~MessagingDelegate() = default;
    virtual void messagingDidReceiveRegistrationToken(const std::optional<std::string>& token) = 0;
};

class AppServices {
public:
    static AppServices& shared();

    // Configures the default app; a second configuration is recorded and ignored.
    void configure(const AppServicesOptions& options);
    std::optional<AppServicesOptions> options() const;
    // Answers the installation identifier (one per process) at once.
    void installationID(const std::function<void(const std::optional<std::string>&)>& completion);
    void setMessagingDelegate(std::weak_ptr<MessagingDelegate> delegate);
    void setAPNSToken(const Data& token);
    std::optional<Data> apnsToken() const;

    // The analytics part: the app instance identifier (one per process), events, user
    // properties and the consent types ("analytics_storage", "ad_storage", ...) set to "granted"
    // or "denied".
    std::optional<std::string> appInstanceID() const;
    void logEvent(const std::string& name, const std::map<std::string, std::string>& parameters);
    std::vector<std::string> loggedEvents() const;
    void setUserProperty(const std::string& value, const std::string& name);
    std::optional<std::string> userProperty(const std::string& name) const;
    void setConsent(const std::map<std::string, std::string>& consent);
    std::map<std::string, std::string> consent() const;

    // The messaging part is handed the payload of a notification the app received.
    void appDidReceiveMessage(const notifications::UserInfo& payload);
    // The payloads handed over, in order.
    std::vector<notifications::UserInfo> receivedMessages() const;

    // What the messaging service does when it gets a new registration token.
    void deliverRegistrationToken(const std::optional<std::string>& token);

    // "configure", "installationID", "setMessagingDelegate", "setAPNSToken", "logEvent",
    // "setUserProperty", "setConsent", in call order.
    std::vector<std::string> calls() const;
    // Forgets everything, for a test's clean start.
    void reset();

private:
    mutable std::mutex mutex_;
    std::optional<AppServicesOptions> options_;
    std::weak_ptr<MessagingDelegate> delegate_;
    std::optional<Data> apnsToken_;
    std::vector<std::string> calls_;
    std::vector<std::string> loggedEvents_;
    std::vector<notifications::UserInfo> receivedMessages_;
    std::map<std::string, std::string> userProperties_;
    std::map<std::string, std::string> consent_;
};

} // namespace sys::sdk
