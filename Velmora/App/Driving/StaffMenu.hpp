// The staff road of a scripted run: the device is marked as staff at the local backend (with
// the staff secret of the services' configuration), the app asks its setup again as at its
// next launch and learns it is a staff device, the secret menu is opened as staff open it (three
// fingers held on the screen), then its "Legal" page, where "Reset" > "Terms of Service" calls
// the backend; the alert that answers ends the road.
#pragma once

#include "Velmora/App/Driving/Pace.hpp"
#include "system/foundation/URL.hpp"
#include "system/ui/Window.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora::driving {

struct StaffAccess {
    sys::URL backend;   // the local backend's base URL
    std::string secret; // its staff secret
};

// The backend and its staff secret in the services' configuration file; none when it names
// either not.
std::optional<StaffAccess> staffAccess(const std::filesystem::path& configurationFile);

struct StaffMenuUse {
    std::string item;  // the path of the item used, "Legal > Reset > Terms of Service"
    std::string alert; // the title of the alert that answered
    std::vector<std::filesystem::path> screenshots;
};

// Takes the road, with a picture of each screen in `screenshots` when it is given; throws
// std::runtime_error naming the step that did not come.
StaffMenuUse useStaffMenu(const std::function<std::shared_ptr<sys::ui::Window>()>& window,
                          const Pace& pace, const StaffAccess& access,
                          const std::optional<std::filesystem::path>& screenshots);

} // namespace velmora::driving
