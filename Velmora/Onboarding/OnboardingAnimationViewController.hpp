// The onboarding's tutorial slides: a title, a page indicator and a green "Continue" button
// that moves the onboarding on, as a left swipe does; a right swipe goes back. The two slides
// differ only in their texts and page index.
#pragma once

#include "Velmora/Onboarding/Onboarding.hpp"
#include "Velmora/Shared/GreenGradientButton.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/PageControl.hpp"
#include "system/ui/ViewController.hpp"

#include <string>

namespace velmora {

class OnboardingAnimationViewController : public sys::ui::ViewController, public Onboarding {
public:
    static constexpr const char* continueIdentifier = "onboarding.continue";

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

    virtual std::string titleText() const { return {}; }
    virtual std::string animationName() const { return {}; }
    virtual double landscapeInset() const { return 0; }
    virtual int pageIndex() const { return 0; }

    // "Continue": the forward advance.
    void buttonAction();
    // Back to the stage before the current one, when there is one.
    void backAction();

private:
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
