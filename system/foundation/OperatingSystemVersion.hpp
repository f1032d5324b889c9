// Stands for the running system's version, which availability checks compare against.
#pragma once

#include <compare>

namespace sys {

struct OperatingSystemVersion {
    int majorVersion = 17;
    int minorVersion = 0;
    int patchVersion = 0;

    // The version the process pretends to run on: 17.0.0 unless set.
    static OperatingSystemVersion current();
    // For tests and the demo; any thread.
    static void setCurrent(OperatingSystemVersion version);

    friend auto operator<=>(const OperatingSystemVersion&, const OperatingSystemVersion&) = default;
};

// True when the current version is major.minor or later.
bool isOperatingSystemAtLeast(int majorVersion, int minorVersion = 0);

} // namespace sys
