/*
 * Runs one animated page of the onboarding. Loading the view builds the background, animation,
 * title, page dots and button and starts the animation; each layout then places them from the
 * bounds and the safe area. The device class chooses the animation's file and frame, and a turn of
 * a tablet replaces the animation view. The button and a left swipe report the step as done, a
 * right swipe asks for the stage before. Both go through a weakly held delegate and do nothing
 * once it is gone.
 */
#include "Velmora/Onboarding/OnboardingAnimationViewController.hpp"

#include "Velmora/Configuration/MarlowModel.hpp"
#include "Velmora/Shared/SafeArea.hpp"
#include "platform/device/QeltDevice.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/SwipeGestureRecognizer.hpp"
#include "system/ui/graphics/NamedImage.hpp"

#include <algorithm>

namespace velmora {

using namespace sys::ui;
using sys::sdk::animation::AnimationView;

// Any other orientation value, such as a device lying flat, counts as not landscape and gets the
// upright animation.
bool OnboardingAnimationViewController::DeviceClass::isLandscape() const {
    return orientation == DeviceOrientation::landscapeLeft ||
           orientation == DeviceOrientation::landscapeRight;
}

OnboardingAnimationViewController::DeviceClass
OnboardingAnimationViewController::DeviceClass::current() {
    const qelt::QeltDevice device = qelt::QeltDevice::current();
    return {device.isIPad(), device.isIPhone5(), Device::current().orientation()};
}

std::string OnboardingAnimationViewController::animationResourceName(const std::string& base,
                                                                     const DeviceClass& device) {
    if (!device.isIPad) {
        return base;
    }
    return base + (device.isLandscape() ? "_iPad_land" : "_iPad");
}

Rect OnboardingAnimationViewController::animationFrame(const Rect& bounds,
                                                       const DeviceClass& device,
                                                       double landscapeInset) {
    // Tested first, so the small phone gets its margin whatever its orientation: bounds of 320 by
    // 568 become 270 by 518. The landscape inset trims a tablet's frame at top and bottom only.
    if (device.isIPhone5) {
        return bounds.insetBy(25, 25);
    }
    if (device.isIPad && device.isLandscape()) {
        return bounds.insetBy(0, landscapeInset);
    }
    return bounds;
}

// Both settings are held as functions, so they are read when they are needed and not when the page
// is made.
OnboardingAnimationViewController::OnboardingAnimationViewController()
    : onboardingSteps([] { return MarlowModel::onboardingSteps(); })
    , repeatAnimation([] { return MarlowModel::onboardingRepeatAnimation(); }) {}

void OnboardingAnimationViewController::viewDidLoad() {
    view()->setBackgroundColor(Color::black());

    backgroundView_ = make<ImageView>(
        imageNamed(backgroundImageName, sys::Bundle::main(), Screen::main().scale()));
    backgroundView_->setContentMode(ContentMode::scaleAspectFill);
    backgroundView_->setClipsToBounds(true);
    view()->addSubview(backgroundView_);

    animationView_ = makeAnimationView();
    // Index 1 is just above the background. The views added later lie over the animation, so it
    // never covers the title or the button.
    view()->insertSubview(animationView_, 1);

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
    // At most three dots are shown. With 5 steps, page 4 is marked on dot 2, the last one. With no
    // steps, pages is 0 and the inner max keeps the upper bound at 0 instead of -1.
    const long pages = std::min<long>(static_cast<long>(onboardingSteps().size()), 3);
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
        // The view owns the recognizer and the page owns the view, so a strong reference here
        // would keep the page alive for ever. Each direction has its own recognizer, which is how
        // the handler knows which way to go.
        auto swipe = make<SwipeGestureRecognizer>([weakSelf, direction](GestureRecognizer&) {
            if (auto self = weakSelf.lock()) {
                direction == SwipeGestureRecognizer::Direction::left ? self->buttonAction()
                                                                     : self->backAction();
            }
        });
        swipe->setDirection(direction);
        view()->addGestureRecognizer(swipe);
    }

    playAnimation();
}

std::shared_ptr<AnimationView> OnboardingAnimationViewController::makeAnimationView() {
    // Remembered for the layout, so that the frame fits the animation file that was loaded even if
    // the device has turned since.
    animationDevice_ = deviceClass();
    auto made = make<AnimationView>();
    made->setAnimationNamed(animationResourceName(animationName(), animationDevice_),
                            sys::Bundle::main());
    return made;
}

void OnboardingAnimationViewController::playAnimation() {
    // Asked again at every round: once the setting turns false, the next play is the last one.
    if (!repeatAnimation()) {
        animationView_->play();
        return;
    }
    // Plays again at each end for as long as the page lives; a play cut short (the view
    // replaced on a turn) is not the end of one.
    std::weak_ptr<OnboardingAnimationViewController> weakSelf =
        weakAs<OnboardingAnimationViewController>();
    animationView_->play([weakSelf](bool finished) {
        if (auto self = weakSelf.lock(); self && finished) {
            self->playAnimation();
        }
    });
}

void OnboardingAnimationViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    std::weak_ptr<OnboardingAnimationViewController> weakSelf =
        weakAs<OnboardingAnimationViewController>();
    // Paired with the removal in viewWillDisappear, so turns are followed from one to the other
    // and a page that appears again registers anew.
    orientationObservation_ = sys::NotificationCenter::defaultCenter().addObserver(
        deviceOrientationDidChangeNotification, nullptr, [weakSelf](const sys::Notification&) {
            if (auto self = weakSelf.lock()) {
                self->deviceOrientationDidChange();
            }
        });
}

void OnboardingAnimationViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    orientationObservation_.remove();
}

void OnboardingAnimationViewController::deviceOrientationDidChange() {
    // Phones use one file for all orientations, so there is nothing to swap. Before the view is
    // loaded there is no animation view to remove.
    if (!deviceClass().isIPad || !isViewLoaded()) {
        return;
    }
    animationView_->removeFromSuperview();
    animationView_ = makeAnimationView();
    // With the old view gone, the title has moved down to index 1; inserting there puts the new
    // view back between background and title. It has no frame yet, hence the layout request.
    view()->insertSubview(animationView_, 1);
    view()->setNeedsLayout();
    playAnimation();
}

void OnboardingAnimationViewController::viewWillLayoutSubviews() {
    backgroundView_->setFrame(view()->bounds());
    animationView_->setFrame(animationFrame(view()->bounds(), animationDevice_, landscapeInset()));
    const Rect area = safeArea(*view());
    titleLabel_->setFrame({{area.minX() + 24, area.minY() + 20}, {area.size.width - 48, 47}});
    const Size pages = pageControl_->sizeThatFits(area.size);
    pageControl_->setFrame(
        {{area.midX() - pages.width / 2, area.maxY() - 25 - pages.height}, pages});
    // The dots must be placed first, as the button is measured from them. In an area 667 high with
    // dots 20 high, the dots start at 667 - 25 - 20 = 622 and the button at 622 - 22 - 56 = 544.
    continueButton_->setFrame(
        {{area.midX() - 107, pageControl_->frame().minY() - 22 - 56}, {214, 56}});
}

void OnboardingAnimationViewController::buttonAction() {
    reportStepDone();
}

void OnboardingAnimationViewController::backAction() {
    auto receiver = delegate.lock();
    // Stage 1 goes back to stage 0; at stage 0 the swipe has no effect. Going back uses show()
    // with the exact stage, while going on leaves the choice of the next one to the delegate.
    if (receiver && receiver->currentStage() - 1 >= 0) {
        receiver->show(receiver->currentStage() - 1, true);
    }
}

// Asked for once, when viewDidLoad fills the label, so the text is looked up as the page loads.
std::string OnboardingSlide1ViewController::titleText() const {
    return sys::Bundle::main().localizedString("onboarding.slide1.title");
}

std::string OnboardingSlide2ViewController::titleText() const {
    return sys::Bundle::main().localizedString("onboarding.slide2.title");
}

} // namespace velmora
