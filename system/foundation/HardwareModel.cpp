/*
 * Returns the VELMORA_DEVICE_MODEL setting whenever it exists, even if empty; otherwise asks uname
 * and keeps the machine field's bytes other than NUL.
 */
#include "system/foundation/HardwareModel.hpp"

#include <cstdlib>
#include <sys/utsname.h>

namespace sys {

std::string hardwareModelIdentifier() {
    if (const char* configured = std::getenv("VELMORA_DEVICE_MODEL")) {
        return configured;
    }
    struct utsname system{};
    uname(&system);
    std::string identifier;
    for (const char byte : system.machine) {
        if (byte != '\0') {
            identifier += byte;
        }
    }
    return identifier;
}

} // namespace sys
