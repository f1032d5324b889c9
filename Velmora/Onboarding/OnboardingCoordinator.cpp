/*
 * Moves the user through a list of steps and remembers in the user defaults how far they got.
 * start picks the stage to resume at and show puts that step's screen into the container; the
 * screens then call advance through their weak delegate, which leads to show again or, after the
 * last step, to finish. A step without a screen makes show call advance itself, so one call may
 * pass several steps. The coordinator must be owned by a shared_ptr, because the screens' delegate
 * and finish's callbacks come from weak_from_this.
 */
#include "Velmora/Onboarding/OnboardingCoordinator.hpp"

#include "Velmora/Shared/StoredFlag.hpp"
#include "system/ui/Animation.hpp"

#include <algorithm>

namespace velmora {

OnboardingCoordinator::OnboardingCoordinator(OnboardingEnvironment environment)
    : environment_(std::move(environment))
    , containerView_(sys::ui::make<sys::ui::View>()) {}

int OnboardingCoordinator::storedStage() const {
    const auto value = environment_.defaults.object(lastCompletedStageKey);
    const auto stage = value ? value->as<std::int64_t>() : std::nullopt;
    // A missing value and one that isn't an integer both read as 0, the same as a completed first
    // step.
    return static_cast<int>(stage.value_or(0));
}

bool OnboardingCoordinator::isOnboardingFinished() const {
    const auto count = static_cast<int>(environment_.steps().size());
    // Stages count from 0: with four steps a stored 3 means finished. The flag below covers a list
    // that has grown since: with six steps 3 + 1 no longer reaches the count, yet the onboarding
    // stays finished.
    if (storedStage() + 1 >= count) {
        return true;
    }
    return storedFlag(environment_.defaults, finishedKey());
}

bool OnboardingCoordinator::willAskNotificationPermission() const {
    const auto steps = environment_.steps();
    const auto found =
        std::find(steps.begin(), steps.end(), OnboardingStep::permissionNotifications);
    const int limit =
        found == steps.end() ? currentStage_ : static_cast<int>(found - steps.begin());
    return storedStage() < limit;
}

void OnboardingCoordinator::detachCurrentScreen() {
    // The view leaves while the screen is still a child, so a shown screen disappears with it.
    if (currentViewController_) {
        // viewIfLoaded avoids loading a view just to remove it. currentViewController_ keeps its
        // value here; the callers replace or reset it.
        if (auto view = currentViewController_->viewIfLoaded()) {
            view->removeFromSuperview();
        }
        currentViewController_->removeFromParent();
    }
}

void OnboardingCoordinator::start(const std::shared_ptr<sys::ui::ViewController>& presenting,
                                  std::function<void()> completion) {
    completion_ = std::move(completion);
    if (isOnboardingFinished()) {
        finish(false);
        return;
    }
    onboardingShownInCurrentSession_ = true;
    // A start while the onboarding is still up moves the container to the new presenter and shows
    // the current stage again, without going back to the stored one.
    if (presentingViewController_) {
        presentingViewController_->dismiss(false);
        detachCurrentScreen();
        containerView_->removeFromSuperview();
        containerView_->setFrame(presenting->view()->frame());
        presenting->view()->addSubview(containerView_);
        presentingViewController_ = presenting;
        show(currentStage_, false);
        return;
    }
    presentingViewController_ = presenting;
    containerView_->setFrame(presenting->view()->frame());
    presenting->view()->addSubview(containerView_);
    const int stored = storedStage();
    // Resumes after the last completed stage, so a stored 2 starts at 3. A stored 0 starts at the
    // first step, as it may also mean that nothing was stored.
    currentStage_ = stored > 0 ? stored + 1 : 0;
    show(currentStage_, false);
}

void OnboardingCoordinator::show(int stage, bool animated) {
    const int previous = currentStage_;
    currentStage_ = stage;
    const auto steps = environment_.steps();
    if (stage < 0 || stage >= static_cast<int>(steps.size())) {
        return;
    }
    auto screen = environment_.screenFor(steps[static_cast<std::size_t>(stage)]);
    if (!screen) {
        // Skips on in the direction of travel. Going back from 2 to a step 1 without a screen, 1 <
        // 2 continues to 0; when start shows a stage, both values are equal and the skip goes
        // forward.
        advance(stage < previous);
        return;
    }
    if (auto* onboarding = dynamic_cast<Onboarding*>(screen.get())) {
        onboarding->delegate = weak_from_this();
    }
    screen->view()->setFrame(containerView_->frame());
    using namespace sys::ui;
    // The screen becomes a child before its view enters the container, so that over a shown
    // screen it appears with its view (the tracking step asks its question then).
    Animation::transition(*containerView_, animated ? 0.3 : 0,
                          transitionCrossDissolve | allowAnimatedContent, [this, screen] {
                              // The old screen leaves inside the transition block, so the
                              // cross-dissolve runs from it to the new one. It must go before
                              // currentViewController_ is overwritten below.
                              detachCurrentScreen();
                              if (presentingViewController_) {
                                  presentingViewController_->addChild(screen);
                              }
                              containerView_->addSubview(screen->view());
                              currentViewController_ = screen;
                              if (presentingViewController_) {
                                  screen->didMoveToParent(presentingViewController_.get());
                              }
                          });
}

void OnboardingCoordinator::advance(bool backwards) {
    if (backwards) {
        // Going back leaves the stored progress alone, and at stage 0 it does nothing.
        if (currentStage_ - 1 >= 0) {
            show(currentStage_ - 1, true);
        }
        return;
    }
    // max keeps progress from falling: after returning from stage 3 to 1 with 2 stored, advancing
    // writes 2, not 1. Steps skipped forwards are recorded here too.
    environment_.defaults.set(std::int64_t{std::max(currentStage_, storedStage())},
                              lastCompletedStageKey);
    if (currentStage_ + 1 >= static_cast<int>(environment_.steps().size())) {
        environment_.trackOnboardingCompleted();
        finish(true);
        return;
    }
    show(currentStage_ + 1, true);
}

void OnboardingCoordinator::finish(bool animated) {
    if (completion_) {
        // The copy keeps the function alive while it runs, even if the call replaces completion_.
        auto completion = completion_;
        completion();
    }
    environment_.defaults.set(true, finishedKey());
    // No presenter means that no onboarding is on screen, as when start finds it finished, so only
    // the completion is left to drop.
    if (!presentingViewController_) {
        completion_ = nullptr;
        return;
    }
    using namespace sys::ui;
    std::weak_ptr<OnboardingCoordinator> weakSelf = weak_from_this();
    Animation::transition(
        *presentingViewController_->view(), animated ? 0.3 : 0,
        transitionCrossDissolve | allowAnimatedContent,
        [weakSelf] {
            if (auto self = weakSelf.lock()) {
                self->containerView_->removeFromSuperview();
            }
        },
        [weakSelf](bool) {
            auto self = weakSelf.lock();
            if (!self) {
                return;
            }
            // Runs once the transition is over; the presenter and the screen are held until then.
            self->detachCurrentScreen();
            self->currentViewController_.reset();
            self->presentingViewController_.reset();
            self->completion_ = nullptr;
        });
}

} // namespace velmora
