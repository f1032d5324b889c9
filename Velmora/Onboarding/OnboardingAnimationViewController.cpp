#include "Velmora/Onboarding/OnboardingAnimationViewController.hpp"

#include "Velmora/Configuration/MarlowModel.hpp"
#include "Velmora/Shared/SafeArea.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/ui/SwipeGestureRecognizer.hpp"

#include <algorithm>

namespace velmora {

using namespace sys::ui;

void OnboardingAnimationViewController::viewDidLoad() {
    view()->setBackgroundColor(Color::black());

    titleLabel_ = make<Label>();
    titleLabel_->setNumberOfLines(2);
    titleLabel_->setAdjustsFontSizeToFitWidth(true);
    titleLabel_->setText(titleText());
    titleLabel_->setFont(Font::boldSystemFont(19));
    titleLabel_->setTextColor(Color::white());
    titleLabel_->setTextAlignment(TextAlignment::center);
    view()->addSubview(titleLabel_);

    pageControl_ = make<PageControl>();
    pageControl_->setUserInteractionEnabled(false);
    const long pages = std::min<long>(static_cast<long>(MarlowModel::onboardingSteps().size()), 3);
    pageControl_->setNumberOfPages(pages);
    pageControl_->setCurrentPage(std::min<long>(pageIndex(), std::max<long>(pages - 1, 0)));
    pageControl_->setPageIndicatorTintColor(Color::sRGB(1, 1, 1, 0.5));
    pageControl_->setCurrentPageIndicatorTintColor(Color::white());
    view()->addSubview(pageControl_);

    continueButton_ = make<GreenGradientButton>(0.12);
    continueButton_->setTitleText(sys::Bundle::main().localizedString("Continue"));
    continueButton_->setAccessibilityIdentifier(continueIdentifier);
    continueButton_->addAction([this](Control&) { buttonAction(); }, touchUpInside);
    view()->addSubview(continueButton_);

    // A left swipe goes on as "Continue" does; a right swipe goes back.
    std::weak_ptr<OnboardingAnimationViewController> weakSelf =
        weakAs<OnboardingAnimationViewController>();
    for (const auto direction :
         {SwipeGestureRecognizer::Direction::left, SwipeGestureRecognizer::Direction::right}) {
        auto swipe = make<SwipeGestureRecognizer>([weakSelf, direction](GestureRecognizer&) {
            if (auto self = weakSelf.lock()) {
                direction == SwipeGestureRecognizer::Direction::left ? self->buttonAction()
                                                                     : self->backAction();
            }
        });
        swipe->setDirection(direction);
        view()->addGestureRecognizer(swipe);
    }
}

void OnboardingAnimationViewController::viewWillLayoutSubviews() {
    const Rect area = safeArea(*view());
    titleLabel_->setFrame({{area.minX() + 24, area.minY() + 20}, {area.size.width - 48, 47}});
    const Size pages = pageControl_->sizeThatFits(area.size);
    pageControl_->setFrame(
        {{area.midX() - pages.width / 2, area.maxY() - 25 - pages.height}, pages});
    continueButton_->setFrame(
        {{area.midX() - 107, pageControl_->frame().minY() - 22 - 56}, {214, 56}});
}

void OnboardingAnimationViewController::buttonAction() {
    reportStepDone();
}

void OnboardingAnimationViewController::backAction() {
    auto receiver = delegate.lock();
    if (receiver && receiver->currentStage() - 1 >= 0) {
        receiver->show(receiver->currentStage() - 1, true);
    }
}

std::string OnboardingSlide1ViewController::titleText() const {
    return sys::Bundle::main().localizedString("onboarding.slide1.title");
}

std::string OnboardingSlide2ViewController::titleText() const {
    return sys::Bundle::main().localizedString("onboarding.slide2.title");
}

} // namespace velmora
