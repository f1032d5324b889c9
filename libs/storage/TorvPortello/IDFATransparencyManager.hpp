// Holds the two tracking-authorisation functions: the current status, and the request that asks
// the user.
#pragma once

#include "libs/storage/TorvPortello/IDFAAuthorizationStatus.hpp"
#include "system/privacy/TrackingAuthorization.hpp"

#include <functional>
#include <optional>

namespace torvportello {

class IDFATransparencyManager {
public:
    using Completion = std::function<void(IDFAAuthorizationStatus)>;

    struct Dependencies {
        std::function<IDFAAuthorizationStatus()> trackingAuthorizationStatus;
        // Keeps the completion and calls it once the user has answered.
        std::function<void(Completion)> requestTrackingAuthorization;

        // The platform's pair, chosen once when it is built: over `service` when the system
        // offers tracking authorisation (raw values past 3 read as `denied`); else a status
        // that is always `authorized` and a request that answers `authorized` at once.
        static Dependencies platform(sys::privacy::TrackingAuthorization& service =
                                         sys::privacy::TrackingAuthorization::shared());
    };

    // Replaces any earlier dependencies.
    void start(Dependencies dependencies);

    // Both stop the program when `start` has not been called.
    IDFAAuthorizationStatus authorizationStatus() const;
    void requestTrackingAuthorization(Completion completion) const;

    const std::optional<Dependencies>& optionalDependencies() const {
        return optionalDependencies_;
    }

private:
    const Dependencies& dependencies() const;

    std::optional<Dependencies> optionalDependencies_;
};

} // namespace torvportello
