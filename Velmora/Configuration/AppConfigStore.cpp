/*
 * Reads single numbers from a configuration object, giving 0 for whatever is missing or
 * unreadable; the overload with just a key parses the built-in configuration anew on each call.
 */
#include "Velmora/Configuration/AppConfigStore.hpp"

#include "Velmora/Configuration/MarlowModel.hpp"

namespace velmora {

double AppConfigStore::doubleValue(const sys::JSONNode& configuration, std::string_view key) {
    if (!configuration.is_object()) {
        return 0;
    }
    const auto found = configuration.find(key);
    if (found == configuration.end()) {
        return 0;
    }
    return sys::Decoder(*found).readDouble().value_or(0);
}

double AppConfigStore::doubleValue(std::string_view key) {
    return doubleValue(MarlowModel::parseJSON(MarlowModel::defaultConfiguration()), key);
}

} // namespace velmora
