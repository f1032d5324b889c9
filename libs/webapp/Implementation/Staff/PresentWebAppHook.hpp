// The process-wide hook through which the staff menu asks the live web-app client to present
// the web app. Empty at first; the latest client's hook replaces any earlier one.
#pragma once

#include <functional>

namespace wirelet {

// Any thread.
void setPresentWebAppHook(std::function<void()> hook);
// Calls the hook; does nothing while there is none.
void callPresentWebAppHook();

} // namespace wirelet
