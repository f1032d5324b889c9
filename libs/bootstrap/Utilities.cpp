/*
 * Builds the set of analytics calls as closures that hold their own copies of the clients, so the
 * set can outlive the arguments it was made from.
 */
#include "libs/bootstrap/Utilities.hpp"

namespace wrapton {
namespace {

using Severity = lurkwell::DebugEvent::Severity;

// The function name is passed in because `__func__` here would name this helper for every event;
// the file and line recorded are still the helper's.
void trackInfo(const lurkwell::Lurkwell& lurkwell, std::vector<std::string> categories,
               const Utilities::Parameters& info, const char* function) {
    lurkwell.track(lurkwell::DebugEvent(Severity::info, std::move(categories), std::nullopt,
                                        std::nullopt, info),
                   __FILE__, function, __LINE__);
}

} // namespace

Utilities Utilities::live(vesko::VeskoWitness vesko, lurkwell::Lurkwell lurkwell,
                          std::function<void(const std::string&)> /*logFirebaseEvent*/) {
    // The closures fill the struct's fields by position. Several neighbours share a signature, so
    // swapping them would still compile and send the wrong events.
    return Utilities{
        [vesko, lurkwell](const Parameters& parameters) {
            vesko._trackUserAction("app_started", parameters);
            trackInfo(lurkwell, {"wrapton", "app_setup", "app_started"}, parameters,
                      "trackAppStarted");
        },
        [vesko, lurkwell](const Parameters& parameters) {
            vesko._trackUserAction("login_initiated", parameters);
            trackInfo(lurkwell, {"login_initiated"}, parameters, "trackLoginInitiated");
        },
        [vesko](bool isLoggedIn, const Parameters& parameters) {
            // Caller's parameters are laid over this entry, so an "is_logged_in" among them
            // replaces the argument's value.
            Parameters values{{"is_logged_in", tamblin::JSONValue::bool_(isLoggedIn)}};
            for (const auto& [key, value] : parameters) {
                values.insert_or_assign(key, value);
            }
            vesko._trackUserAction("login_status_available", values);
        },
        [vesko, lurkwell] {
            vesko._trackUserAction("app_home_page_displayed", {});
            trackInfo(lurkwell, {"app", "home_page_displayed"}, {}, "trackHomePageDisplayed");
        },
        [vesko, lurkwell] {
            vesko._trackUserAction("app_onboarding_completed", {});
            trackInfo(lurkwell, {"app", "onboarding_completed"}, {}, "trackOnboardingCompleted");
        },
    };
}

// Uses empty-bodied functions rather than unset ones, since calling an empty std::function throws.
Utilities Utilities::noop() {
    return Utilities{[](const Parameters&) {}, [](const Parameters&) {},
                     [](bool, const Parameters&) {}, [] {}, [] {}};
}

} // namespace wrapton
