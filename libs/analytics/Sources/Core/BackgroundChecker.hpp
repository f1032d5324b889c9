// Whether the application is in the background, as a replaceable function.
#pragma once

#include <functional>

namespace vesko {

struct BackgroundChecker {
    std::function<bool()> isInBackground;

    // Always in the foreground.
    static BackgroundChecker alwaysForeground() {
        return BackgroundChecker{[] { return false; }};
    }
};

} // namespace vesko
