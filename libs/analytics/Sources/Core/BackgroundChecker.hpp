// Whether the application is in the background, as a replaceable function.
#pragma once

#include <functional>

namespace vesko {

struct BackgroundChecker {
    std::function<bool()> isInBackground;

    // Asks the application, on the main thread, whether its state is background.
    static BackgroundChecker live();
    // Always in the foreground.
    static BackgroundChecker alwaysForeground() {
        return BackgroundChecker{[] { return false; }};
    }
};

} // namespace vesko
