// Waits until every answer of the local ad server has reached the main loop, then runs the loop
// until idle, so the app has heard each one. A test that moves the virtual clock waits for this
// first: an answer that lands after the clock moved (a failure whose retry the app schedules on
// that clock) would sit beyond the clock's last step.
#pragma once

#include "system/runtime/MainLoop.hpp"
#include "system/sdk/ads/client/AdServerClient.hpp"

#include <source_location>

namespace tilvane::testing {

inline void waitForAdServerAnswers(sys::MainLoop& loop,
                                   std::source_location caller = std::source_location::current()) {
    loop.runUntil([] { return sys::sdk::ads::AdServerClient::answersPending() == 0; },
                  sys::MainLoop::defaultWaitBound, caller);
    loop.runUntilIdle();
}

} // namespace tilvane::testing
