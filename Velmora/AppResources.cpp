#include "Velmora/AppResources.hpp"

#include "system/foundation/CodingError.hpp"
#include "system/foundation/JSONDecoder.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace velmora {

std::filesystem::path appResourcesFolder() {
    if (const char* setting = std::getenv("VELMORA_BUNDLE_DIR"); setting && *setting) {
        return setting;
    }
    return VELMORA_RESOURCES_DIR;
}

std::optional<std::string> appBundleIdentifier() {
    std::ifstream file(appResourcesFolder() / "Info.json", std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    try {
        const auto info = sys::JSONDecoder::parse(text.str());
        const auto found = info.is_object() ? info.find("CFBundleIdentifier") : info.end();
        if (found != info.end() && found->is_string()) {
            return found->get<std::string>();
        }
    } catch (const sys::DecodingError&) {
    }
    return std::nullopt;
}

} // namespace velmora
