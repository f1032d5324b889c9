// Secrets of this build, set as CMake cache values (with development defaults for tests and
// the demo run) so that no key is written in the sources.
#pragma once

#include "system/foundation/Data.hpp"

#include <string>

namespace wrapton::buildsettings {

// The persistence key of every library's encrypted store (32 bytes: an AES-256 key).
std::string persistenceKey();
// The key that signs the analytics uploads.
std::string veskoWicketKey();
// The fixed 16-byte initialisation vector of the libraries' encrypted stores.
sys::Data storageInitializationVector();

} // namespace wrapton::buildsettings
