/*
 * Picks the resources folder: a non-empty VELMORA_BUNDLE_DIR wins, otherwise the path compiled in.
 */
#include "Velmora/AppResources.hpp"

#include <cstdlib>

namespace velmora {

std::filesystem::path appResourcesFolder() {
    if (const char* setting = std::getenv("VELMORA_BUNDLE_DIR"); setting && *setting) {
        return setting;
    }
    return VELMORA_RESOURCES_DIR;
}

} // namespace velmora
