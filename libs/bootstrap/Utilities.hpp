// Ready-made analytics calls for standard moments of the app's life: each sends one user-action
// event and, but for the login status, a matching diagnostic event after it.
#pragma once

#include "libs/analytics/VeskoWitness.hpp"
#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/foundation/JSONValue.hpp"

#include <functional>
#include <string>

namespace wrapton {

struct Utilities {
    using Parameters = tamblin::JSONValue::Object;

    std::function<void(const Parameters&)> trackAppStarted;
    std::function<void(const Parameters&)> trackLoginInitiated;
    std::function<void(bool isLoggedIn, const Parameters&)> trackLoginStatusAvailable;
    std::function<void()> trackHomePageDisplayed;
    std::function<void()> trackOnboardingCompleted;

    // `logFirebaseEvent` mirrors events to the analytics service SDK; none of these calls
    // uses it.
    static Utilities live(vesko::VeskoWitness vesko, lurkwell::Lurkwell lurkwell,
                          std::function<void(const std::string&)> logFirebaseEvent);
    // Every call does nothing.
    static Utilities noop();
};

} // namespace wrapton
