// How a local service's program waits to be stopped: until its standard input ends (so that a
// test that started it cannot leave it behind), or else until SIGINT or SIGTERM.
#pragma once

#include <csignal>
#include <unistd.h>

namespace tools {

namespace detail {
inline volatile std::sig_atomic_t stopRequested = 0;
inline void requestStop(int) {
    stopRequested = 1;
}
} // namespace detail

inline void waitForStop(bool untilStdinCloses) {
    if (untilStdinCloses) {
        char buffer[256];
        while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
        }
        return;
    }
    std::signal(SIGINT, detail::requestStop);
    std::signal(SIGTERM, detail::requestStop);
    while (!detail::stopRequested) {
        ::pause(); // woken by the signal
    }
}

} // namespace tools
