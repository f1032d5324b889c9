// The host's own menu in the secret menu, for staff: the two switches of the staff settings, a
// button that presents the web app at once, and three lines on the running host.
#pragma once

#include "libs/staff_menu/Interface/SecretMenuItem.hpp"
#include "libs/webapp/Implementation/Staff/WireletStaffSettings.hpp"

#include <vector>

namespace wirelet {

// One "Wirelet - For Developers and QA" menu; its items are built afresh each time the secret
// menu asks for them, so the lines show the values of that moment.
std::vector<secretmenu::SecretMenuItem> webAppHostMenu(WireletStaffSettings settings);

} // namespace wirelet
