/*
 * Turns values into text for debugging, with a fixed text for a value that has no JSON form here
 * and for an orientation without a name.
 */
#include "Velmora/Debug/VLDebug.hpp"

#include <map>
#include <nlohmann/json.hpp>

namespace velmora::VLDebug {

std::string jsonString(const std::any& value) {
    constexpr const char* notJson = "(not convertable to JSON string)";
    // The pointer form of `any_cast` gives null for another type instead of throwing, so the next
    // type can be tried.
    if (const auto* texts = std::any_cast<std::map<std::string, std::string>>(&value)) {
        return nlohmann::json(*texts).dump(2);
    }
    const auto* json = std::any_cast<nlohmann::json>(&value);
    // The platform serialises only objects and arrays at the top.
    if (!json || !(json->is_object() || json->is_array())) {
        return notJson;
    }
    try {
        return json->dump(2);
    } catch (const nlohmann::json::exception&) {
        return notJson; // texts that are not UTF-8
    }
}

std::string description(sys::ui::InterfaceOrientation orientation) {
    switch (orientation) {
    case sys::ui::InterfaceOrientation::portrait:
        return "portrait";
    case sys::ui::InterfaceOrientation::portraitUpsideDown:
        return "portraitUpsideDown";
    case sys::ui::InterfaceOrientation::landscapeLeft:
        return "landscapeLeft";
    case sys::ui::InterfaceOrientation::landscapeRight:
        return "landscapeRight";
    case sys::ui::InterfaceOrientation::unknown:
        break;
    }
    // Reached by `unknown` and by numbers outside the enumerators, such as a cast 9.
    return "unknown";
}

} // namespace velmora::VLDebug
