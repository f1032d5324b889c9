// The permission step screens' base: the product name at the top, an icon, a title, a comment
// and one green button, over black. Subclasses set the texts and answer the button.
#pragma once

#include "Velmora/Onboarding/Onboarding.hpp"
#include "Velmora/Shared/GreenGradientButton.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/ViewController.hpp"

namespace velmora {

// The screen's content, built in code in place of the interface file "OnboardingBaseView".
class OnboardingBaseView : public sys::ui::View {
public:
    void didInit() override;
    void layoutSubviews() override;

    std::shared_ptr<sys::ui::ImageView> imageViewIcon;
    std::shared_ptr<sys::ui::Label> labelTitle;
    std::shared_ptr<sys::ui::Label> labelComment;
    std::shared_ptr<GreenGradientButton> button;
    // Distance of the button's bottom from the safe area's bottom, and of the icon's top from
    // the safe area's top; screens of the capture subsystem change them.
    double constraintButtonBottom = 32;
    double imageTopConstraint = 120;
};

class OnboardingBaseViewController : public sys::ui::ViewController, public Onboarding {
public:
    static constexpr const char* buttonIdentifier = "onboarding.button";

    void loadView() override;
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

    virtual void setCommentText(const std::string& text);
    virtual void setTitleText(const std::string& text);
    // The button's action; does nothing here.
    virtual void buttonTapped() {}

    OnboardingBaseView& baseView();

protected:
    std::shared_ptr<sys::ui::Label> labelAppName_ = sys::ui::make<sys::ui::Label>();
};

} // namespace velmora
