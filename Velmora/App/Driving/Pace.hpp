// How a drive waits: for a condition on the app's screens, and for animations and delayed steps
// to run. A test pumps its own loop with a virtual clock; a scripted run of the app waits on the
// process's loop in real time.
#pragma once

#include <chrono>
#include <functional>

namespace velmora::driving {

struct Pace {
    // Runs the main loop until `done` holds, at most `limit` of real time; false on the limit.
    std::function<bool(const std::function<bool()>& done, std::chrono::seconds limit)> waitFor;
    // Lets the screens' animations and delayed steps run.
    std::function<void()> settle;

    // The process's main loop in real time; a settle runs every job that is ready, the
    // animations' completions and the steps they post among them, and waits for nothing.
    static Pace realTime();
};

} // namespace velmora::driving
