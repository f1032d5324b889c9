// Stands for the kernel's hardware identifier of the device ("iPhone14,2"): the machine field of
// uname, unless the setting VELMORA_DEVICE_MODEL (an environment variable) overrides it.
#pragma once

#include <string>

namespace sys {

std::string hardwareModelIdentifier();

} // namespace sys
