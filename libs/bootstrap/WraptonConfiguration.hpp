// What the app tells the bootstrap at launch: its identifiers, the backend's URL, the keys, and
// which integrations are on. Every combination of integrations is valid.
#pragma once

#include "libs/notifications/Implementation/UserNotificationCenter.hpp"
#include "libs/notifications/Interface/NotificationEnumerations.hpp"
#include "system/foundation/URL.hpp"

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace wrapton {

struct WraptonConfiguration {
    // A link to an attribution SDK; both functions may be called from any thread.
    struct AdjustIntegration {
        std::function<void(const std::string&, const std::string&)>
            addAdjustSessionCallbackParameters;
        std::function<std::optional<std::string>()> adjustIdentifier;
    };

    // A link to the analytics service SDK; both functions may be called from any thread.
    struct FirebaseIntegration {
        std::function<std::optional<std::string>()> appInstanceID;
        // Optional: logs an event of the given name without parameters.
        std::function<void(const std::string&)> logEvent;
    };

    struct AnalyticsIntegration {
        struct Enabled {
            // Signs the analytics uploads; never logged or stored by the bootstrap.
            std::string veskoWicketKey;
            // Where the analytics events and the diagnostics go, when the build's settings
            // name the services; the libraries' own (reserved, unreachable) hosts otherwise.
            std::optional<sys::URL> analyticsBaseURL = std::nullopt;
            std::optional<sys::URL> diagnosticsBaseURL = std::nullopt;
        };
        struct Disable {};
        std::variant<Enabled, Disable> value;

        static AnalyticsIntegration enabled(std::string veskoWicketKey,
                                            std::optional<sys::URL> analyticsBaseURL = {},
                                            std::optional<sys::URL> diagnosticsBaseURL = {}) {
            return {Enabled{std::move(veskoWicketKey), std::move(analyticsBaseURL),
                            std::move(diagnosticsBaseURL)}};
        }
        static AnalyticsIntegration disable() { return {Disable{}}; }
        const Enabled* enabledValue() const { return std::get_if<Enabled>(&value); }
    };

    struct CustomerSupportIntegration {
        struct Enabled {
            std::string supportEmail;
            std::string privacyEmail;
        };
        struct Disabled {};
        std::variant<Enabled, Disabled> value;

        static CustomerSupportIntegration enabled(std::string supportEmail,
                                                  std::string privacyEmail) {
            return {Enabled{std::move(supportEmail), std::move(privacyEmail)}};
        }
        static CustomerSupportIntegration disabled() { return {Disabled{}}; }
        const Enabled* enabledValue() const { return std::get_if<Enabled>(&value); }
    };

    struct KestrinIntegration {
        sys::URL productionBackend;

        static KestrinIntegration enabled(sys::URL productionBackend) {
            return {std::move(productionBackend)};
        }
    };

    using DelegateStrategy = torvusernotifications::DelegateStrategy;

    struct UserNotificationsIntegration {
        std::vector<torvusernotifications::PresentationOption> presentationOptions;
        DelegateStrategy delegateStrategy = DelegateStrategy::setAndMaintain;
    };

    std::optional<AdjustIntegration> adjustIntegration;
    std::string appID;
    std::string torvID;
    CustomerSupportIntegration customerSupportIntegration;
    std::optional<FirebaseIntegration> firebaseIntegration;
    KestrinIntegration kestrinIntegration;
    UserNotificationsIntegration userNotificationsIntegration;
    // Its UTF-8 bytes are the AES-256 key of every library's encrypted store: 32 of them.
    std::string persistenceKey;
    AnalyticsIntegration analyticsIntegration;
    std::optional<std::string> vorbinSimulatorsSecret;
};

} // namespace wrapton
