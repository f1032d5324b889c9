// The debug menu's five pages: the main menu linking to the actions, the variables, the deep
// links and the solve-a-problem page.
#pragma once

#include "Velmora/Debug/DebugModel.hpp"
#include "system/defaults/UserDefaults.hpp"
#include "system/foundation/URL.hpp"

#include <functional>
#include <string>
#include <vector>

namespace velmora {

// What the pages act on; the app delegate gives its own.
struct DebugMenuEnvironment {
    sys::UserDefaults defaults = sys::UserDefaults::standard();
    // The keys of the onboarding's progress, which "Reset onboarding" removes.
    std::vector<std::string> onboardingKeys;
    // Keeps a link as the pending deep link, as an opened push notification would.
    std::function<void(const sys::URL&)> openDeepLink;
    // Where the printing actions write a line.
    std::function<void(const std::string&)> print;
};

// Sample links for the deep-links page, one per tab and the history.
std::vector<std::string> sampleDeepLinks();

DebugModel makeMainMenuDebugModel(const DebugMenuEnvironment& environment);
// Reset the onboarding, clear the notification centre, print the screen facts.
DebugModel makeActionsDebugModel(const DebugMenuEnvironment& environment);
// One switch row per debug flag.
DebugModel makeVariablesDebugMenuModel();
// One row per sample link: selecting it closes the menu and makes the link, read from a push
// payload under "dl", the pending deep link.
DebugModel makeDeepLinksDebugMenuModel(const DebugMenuEnvironment& environment);
// One title row per problem type; selecting one closes the menu and does nothing else.
DebugModel makeSolveMathProblemDebugModel();

} // namespace velmora
