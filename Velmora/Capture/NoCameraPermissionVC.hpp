// The camera-permission overlay of the capture screen: the onboarding's camera step shown over
// the capture screen while camera access is missing. Its button asks for access (a grant
// removes the overlay) or, once access was refused, opens the app's page in the settings.
#pragma once

#include "Velmora/Onboarding/OnboardingPermissionScreens.hpp"

#include <functional>
#include <memory>

namespace velmora {

class CameraViewController;

class NoCameraPermissionVC : public OnboardingCameraPermissionVC {
public:
    void buttonTapped() override;

    std::function<void()> didFinishBlock;

    // Adds the overlay over the capture screen when access is missing (once), removes it when
    // access is granted.
    static void updateOverlay(CameraViewController& camera);
    static void removeOverlay();
    // The overlay shown now, if any.
    static std::shared_ptr<NoCameraPermissionVC> overlay();
};

} // namespace velmora
