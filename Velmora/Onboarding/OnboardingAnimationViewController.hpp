// The onboarding's tutorial slides: a background picture, a vector animation (looping when the
// built-in configuration says so), a title, a page indicator and a green "Continue" button that
// moves the onboarding on, as a left swipe does; a right swipe goes back. The two slides differ
// only in their texts, animation, landscape inset and page index. On a tablet the animation has
// variants for portrait and landscape and is made anew when the device turns.
#pragma once

#include "Velmora/Onboarding/Onboarding.hpp"
#include "Velmora/Shared/GreenGradientButton.hpp"
#include "Velmora/Shared/OnboardingStep.hpp"
#include "system/foundation/NotificationCenter.hpp"
#include "system/sdk/animation/AnimationView.hpp"
#include "system/ui/Device.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/PageControl.hpp"
#include "system/ui/ViewController.hpp"

#include <functional>
#include <string>
#include <vector>

namespace velmora {

class OnboardingAnimationViewController : public sys::ui::ViewController, public Onboarding {
public:
    static constexpr const char* continueIdentifier = "onboarding.continue";
    static constexpr const char* backgroundImageName = "tutorial_notifications_bg";

    // What the device is, as the animation's name and placement depend on it.
    struct DeviceClass {
        bool isIPad = false;
        bool isIPhone5 = false;
        sys::ui::DeviceOrientation orientation = sys::ui::DeviceOrientation::portrait;
        bool isLandscape() const;
        static DeviceClass current();
    };
    // The animation's resource name: `base`, then "_iPad" on a tablet and "_land" after it in
    // landscape.
    static std::string animationResourceName(const std::string& base, const DeviceClass& device);
    // Where the animation goes in `bounds`: inset 25 on every side on an iPhone 5 class phone;
    // `landscapeInset` at top and bottom on a tablet in landscape; else all of it.
    static sys::ui::Rect animationFrame(const sys::ui::Rect& bounds, const DeviceClass& device,
                                        double landscapeInset);

    // The built-in configuration's readings the page uses when its view loads.
    std::function<std::vector<OnboardingStep>()> onboardingSteps;
    std::function<bool()> repeatAnimation;
    // The device the page lays out for; read anew for each animation it makes.
    std::function<DeviceClass()> deviceClass = &DeviceClass::current;

    OnboardingAnimationViewController();

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    virtual std::string titleText() const { return {}; }
    virtual std::string animationName() const { return {}; }
    virtual double landscapeInset() const { return 0; }
    virtual int pageIndex() const { return 0; }

    // "Continue": the forward advance.
    void buttonAction();
    // Back to the stage before the current one, when there is one.
    void backAction();
    // On a tablet: the animation made anew for the device's current orientation.
    void deviceOrientationDidChange();

    const std::shared_ptr<sys::sdk::animation::AnimationView>& animationView() const {
        return animationView_;
    }
    const std::shared_ptr<sys::ui::PageControl>& pageControl() const { return pageControl_; }

private:
    std::shared_ptr<sys::sdk::animation::AnimationView> makeAnimationView();
    void playAnimation();

    std::shared_ptr<sys::ui::ImageView> backgroundView_;
    std::shared_ptr<sys::sdk::animation::AnimationView> animationView_;
    DeviceClass animationDevice_;
    sys::NotificationToken orientationObservation_;
    std::shared_ptr<sys::ui::Label> titleLabel_;
    std::shared_ptr<sys::ui::PageControl> pageControl_;
    std::shared_ptr<GreenGradientButton> continueButton_;
};

class OnboardingSlide1ViewController : public OnboardingAnimationViewController {
public:
    std::string titleText() const override;
    std::string animationName() const override { return "onboardingTutorialAnimationSlide1"; }
    double landscapeInset() const override { return 50; }
    int pageIndex() const override { return 0; }
};

class OnboardingSlide2ViewController : public OnboardingAnimationViewController {
public:
    std::string titleText() const override;
    std::string animationName() const override { return "onboardingTutorialAnimationSlide2"; }
    double landscapeInset() const override { return 90; }
    int pageIndex() const override { return 1; }
};

} // namespace velmora
