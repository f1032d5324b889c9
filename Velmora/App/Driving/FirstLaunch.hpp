// From a launch to the main screen with its tabs, as a person goes: on a first launch the legal
// screen's acceptance, the consent banner's "accept all" and the onboarding steps' buttons; on a
// later launch none of them shows and the walk only waits.
#pragma once

#include "Velmora/App/Driving/Pace.hpp"
#include "system/ui/Window.hpp"

#include <chrono>
#include <memory>
#include <stdexcept>

namespace velmora::driving {

// A screen the walk waited for did not come; the message names the step and shows the window's
// view tree.
class DriveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the walk went through.
struct FirstLaunchWalk {
    bool acceptedLegal = false;
    bool acceptedConsent = false;
    int onboardingSteps = 0;
};

// Taps through whatever of the first launch's screens shows in `window` until the main screen
// with its tab bar is the active one and no onboarding step shows over it (the camera's
// permission step comes again on a launch where the camera is not yet allowed); each screen may
// take `limit` to come. Throws DriveError.
FirstLaunchWalk passFirstLaunch(const std::shared_ptr<sys::ui::Window>& window, const Pace& pace,
                                std::chrono::seconds limit = std::chrono::seconds(120));

} // namespace velmora::driving
