// What the backend client reads of the platform: the device, the identifiers, the user's
// locale and whether the application is in the background.
#pragma once

#include "libs/backend/Implementation/KestrinLive.hpp"
#include "system/ui/Application.hpp"

namespace wrapton {

kestrin::KestrinPlatform kestrinPlatformFacts(sys::ui::Application& application);

} // namespace wrapton
