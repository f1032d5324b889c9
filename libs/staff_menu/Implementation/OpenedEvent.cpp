/*
 * Builds the callback that records one diagnostic event per call, with the access level of that
 * moment.
 */
#include "libs/staff_menu/Implementation/OpenedEvent.hpp"

namespace secretmenu {

std::function<void()> makeTrackOpened(std::function<AccessLevel()> accessLevelProvider,
                                      lurkwell::Lurkwell menuLurkwell) {
    // Both arguments are moved into the closure, so it stays valid after this function returns;
    // the level provider runs on each call, not here.
    return [accessLevelProvider = std::move(accessLevelProvider),
            lurkwell = std::move(menuLurkwell)] {
        const std::string level(text(accessLevelProvider()));
        lurkwell.track(lurkwell::DebugEvent(lurkwell::DebugEvent::Severity::info, {"opened"},
                                            std::nullopt, std::nullopt,
                                            {{"access_level", tamblin::JSONValue::string(level)}}),
                       "SecretMenu/Implementation/SecretMenuLive", "trackOpened", __LINE__);
    };
}

} // namespace secretmenu
