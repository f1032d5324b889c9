/*
 * Hands out the VELMORA_ macros as strings or bytes; all three must be defined when this file is
 * compiled.
 */
#include "libs/bootstrap/BuildSettings.hpp"

namespace wrapton::buildsettings {

std::string persistenceKey() {
    return VELMORA_PERSISTENCE_KEY;
}

std::string veskoWicketKey() {
    return VELMORA_ANALYTICS_SIGNING_KEY;
}

sys::Data storageInitializationVector() {
    return sys::dataFromString(VELMORA_STORAGE_INITIALIZATION_VECTOR);
}

} // namespace wrapton::buildsettings
