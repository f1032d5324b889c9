/*
 * Keeps one process-wide version behind a mutex, so that a reader gets a whole value even while
 * another thread replaces it, and compares it with a requested minimum.
 */
#include "system/foundation/OperatingSystemVersion.hpp"

#include <mutex>

namespace sys {
namespace {

std::mutex& versionMutex() {
    static std::mutex mutex;
    return mutex;
}

// Hands out a reference, so callers must hold versionMutex() for as long as they use it.
OperatingSystemVersion& storedVersion() {
    static OperatingSystemVersion version;
    return version;
}

} // namespace

OperatingSystemVersion OperatingSystemVersion::current() {
    const std::lock_guard lock(versionMutex());
    return storedVersion();
}

void OperatingSystemVersion::setCurrent(OperatingSystemVersion version) {
    const std::lock_guard lock(versionMutex());
    storedVersion() = version;
}

bool isOperatingSystemAtLeast(int majorVersion, int minorVersion) {
    // With patch 0 as the minimum, 17.0.0 and 17.0.3 both satisfy a request for 17.0.
    return OperatingSystemVersion::current() >=
           OperatingSystemVersion{majorVersion, minorVersion, 0};
}

} // namespace sys
