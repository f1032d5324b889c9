// The product's own server: the app server that also serves the articles and the quizzes.
#pragma once

#include "system/foundation/URL.hpp"

namespace velmora {

/// The app server's base URL as the app's configuration gives it (set at start-up), else the
/// build's: statistics and the quiz stylesheet are asked of it.
sys::URL productServerURL();

} // namespace velmora
