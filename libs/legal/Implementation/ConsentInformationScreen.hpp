// The screen shown for the privacy settings while no consent set-up is known (before the first
// `start`, and by the inert client): the settings title and description and a close button that
// calls `didTapDismiss`, in the library's default look.
#pragma once

#include "libs/legal/Implementation/ConsentScreensWiring.hpp"

namespace torvlegal {

TrackingConsentClient::ViewControllerPointer
makeConsentInformationScreen(DismissScreen didTapDismiss);

} // namespace torvlegal
