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
    return static_cast<int>(stage.value_or(0));
}

bool OnboardingCoordinator::isOnboardingFinished() const {
    const auto count = static_cast<int>(environment_.steps().size());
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
    if (currentViewController_) {
        const auto state = currentViewController_->appearanceState();
        const bool shown = state == sys::ui::AppearanceState::appearing ||
                           state == sys::ui::AppearanceState::appeared;
        if (shown) {
            currentViewController_->beginAppearanceTransition(false, false);
        }
        currentViewController_->removeFromParent();
        if (auto view = currentViewController_->viewIfLoaded()) {
            view->removeFromSuperview();
        }
        if (shown) {
            currentViewController_->endAppearanceTransition();
        }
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
        advance(stage < previous);
        return;
    }
    if (auto* onboarding = dynamic_cast<Onboarding*>(screen.get())) {
        onboarding->delegate = weak_from_this();
    }
    screen->view()->setFrame(containerView_->frame());
    using namespace sys::ui;
    Animation::transition(*containerView_, animated ? 0.3 : 0,
                          transitionCrossDissolve | allowAnimatedContent, [this, screen, animated] {
                              // A step added over a shown screen appears as the platform tells a
                              // child whose view enters the window (the tracking step asks its
                              // question then); over one not shown yet, the presenting screen's own
                              // appearance tells it.
                              const bool appears = presentingViewController_ &&
                                                   presentingViewController_->appearanceState() ==
                                                       AppearanceState::appeared;
                              if (appears) {
                                  screen->beginAppearanceTransition(true, animated);
                              }
                              containerView_->addSubview(screen->view());
                              detachCurrentScreen();
                              currentViewController_ = screen;
                              if (presentingViewController_) {
                                  presentingViewController_->addChild(screen);
                                  screen->didMoveToParent(presentingViewController_.get());
                              }
                              if (appears) {
                                  screen->endAppearanceTransition();
                              }
                          });
}

void OnboardingCoordinator::advance(bool backwards) {
    if (backwards) {
        if (currentStage_ - 1 >= 0) {
            show(currentStage_ - 1, true);
        }
        return;
    }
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
        auto completion = completion_;
        completion();
    }
    environment_.defaults.set(true, finishedKey());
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
            self->detachCurrentScreen();
            self->currentViewController_.reset();
            self->presentingViewController_.reset();
            self->completion_ = nullptr;
        });
}

} // namespace velmora
