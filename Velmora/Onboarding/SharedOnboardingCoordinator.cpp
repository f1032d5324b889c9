// The process's onboarding coordinator and its live step screens.
#include "Velmora/AppWrapton.hpp"
#include "Velmora/Configuration/MarlowModel.hpp"
#include "Velmora/Onboarding/OnboardingAnimationViewController.hpp"
#include "Velmora/Onboarding/OnboardingCoordinator.hpp"
#include "Velmora/Onboarding/OnboardingPermissionScreens.hpp"
#include "Velmora/Shared/StoredFlag.hpp"
#include "platform/device/QeltDevice.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/privacy/CameraAuthorization.hpp"

namespace velmora {

// Built once, on the first call, and kept by the static pointer, so the returned reference stays
// valid between calls. It has to be a shared_ptr for weak_from_this to work in the coordinator.
OnboardingCoordinator& sharedOnboardingCoordinator() {
    static const std::shared_ptr<OnboardingCoordinator> shared = [] {
        const sys::UserDefaults defaults = sys::UserDefaults::standard();
        const std::string bundleIdentifier = sys::Bundle::main().bundleIdentifier().value_or("");
        // Must stay equal to the coordinator's trackingAskedKey(); it is built here because the
        // screen factory is needed before the coordinator exists.
        const std::string trackingAskedKey = bundleIdentifier + ".trackingPermissionAsked";
        auto screenFor = [defaults, trackingAskedKey](
                             OnboardingStep step) -> std::shared_ptr<sys::ui::ViewController> {
            using sys::ui::make;
            switch (step) {
            case OnboardingStep::permissionCamera:
                // Once the camera question has been answered, either way, there is nothing to ask,
                // and the null result makes show skip the step. The status is read each time the
                // step comes up.
                if (sys::privacy::CameraAuthorization::shared().status() !=
                    sys::privacy::CameraAuthorization::Status::notDetermined) {
                    return nullptr;
                }
                return make<OnboardingCameraPermissionVC>();
            case OnboardingStep::permissionNotifications:
                // Made without a check, so this step shows even if the question was answered
                // earlier.
                return make<OnboardingPushNotificationsPermisionVC>();
            case OnboardingStep::solutionAnimationSlide1:
                return make<OnboardingSlide1ViewController>();
            case OnboardingStep::solutionAnimationSlide2:
                return make<OnboardingSlide2ViewController>();
            case OnboardingStep::idfa:
                // Skipped on systems below the configured minimum, or once askTracking has stored
                // a decided answer under this key.
                if (!qelt::QeltDevice::current().systemVersionGreaterThanOrEqualTo(
                        MarlowModel::idfaMinimumIOSVersion()) ||
                    storedFlag(defaults, trackingAskedKey)) {
                    return nullptr;
                }
                return make<IDFAViewController>(
                    [] { return appWrapton().userTracking().requestTrackingAuthorization(); },
                    defaults, trackingAskedKey);
            }
            // Reached only by a step value that no case handles; such a step is skipped.
            return nullptr;
        };
        // The step list is passed as a function, so the coordinator reads the configuration anew
        // at each use instead of keeping a copy.
        return std::make_shared<OnboardingCoordinator>(OnboardingEnvironment{
            defaults, bundleIdentifier, [] { return MarlowModel::onboardingSteps(); },
            std::move(screenFor),
            [] { appWrapton().analytics().utilities.trackOnboardingCompleted(); }});
    }();
    return *shared;
}

} // namespace velmora
