// The onboarding's permission steps: camera access, notifications and the tracking question.
// Each moves the onboarding on once the system has answered, whatever the answer.
#pragma once

#include "Velmora/Onboarding/OnboardingBaseViewController.hpp"
#include "libs/tracking/Interface/TorvUserTracking.hpp"
#include "system/defaults/UserDefaults.hpp"
#include "system/ui/ImageView.hpp"

#include <functional>
#include <string>

namespace velmora {

class OnboardingCameraPermissionVC : public OnboardingBaseViewController {
public:
    void viewDidLoad() override;
    void buttonTapped() override;
};

class OnboardingPushNotificationsPermisionVC : public OnboardingBaseViewController {
public:
    void viewDidLoad() override;
    void buttonTapped() override;
};

// Shows the onboarding's background and asks the tracking question each time it has appeared.
// Every answer, an undecided one too, moves the onboarding on; a decided one is remembered under
// `trackingAskedKey`.
class IDFAViewController : public sys::ui::ViewController, public Onboarding {
public:
    using RequestAuthorization = std::function<sys::Task<torvusertracking::AuthorizationStatus>()>;

    IDFAViewController(RequestAuthorization requestAuthorization, sys::UserDefaults defaults,
                       std::string trackingAskedKey);
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    const sys::ui::ImageView& backgroundImageView() const { return *backgroundImageView_; }

private:
    RequestAuthorization requestAuthorization_;
    sys::UserDefaults defaults_;
    std::string trackingAskedKey_;
    std::shared_ptr<sys::ui::ImageView> backgroundImageView_;
};

} // namespace velmora
