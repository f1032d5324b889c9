// Runs the onboarding over the main screen: which steps exist (the built-in configuration),
// where the user got to across launches (the user defaults), each step's screen in a container
// over the presenting controller, skipping steps with nothing to ask, and the completion.
#pragma once

#include "Velmora/Onboarding/Onboarding.hpp"
#include "Velmora/Shared/OnboardingStep.hpp"
#include "system/defaults/UserDefaults.hpp"
#include "system/ui/View.hpp"
#include "system/ui/ViewController.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

struct OnboardingEnvironment {
    sys::UserDefaults defaults;
    // The main bundle's identifier (empty when it has none), prefix of two keys.
    std::string bundleIdentifier;
    std::function<std::vector<OnboardingStep>()> steps;
    // The new screen of a step, or none when the step is to be skipped.
    std::function<std::shared_ptr<sys::ui::ViewController>(OnboardingStep)> screenFor;
    std::function<void()> trackOnboardingCompleted;
};

class OnboardingCoordinator : public OnboardingDelegate,
                              public std::enable_shared_from_this<OnboardingCoordinator> {
public:
    static constexpr const char* lastCompletedStageKey = "VLTutorialsLastCompletedStage";

    explicit OnboardingCoordinator(OnboardingEnvironment environment);

    void start(const std::shared_ptr<sys::ui::ViewController>& presenting,
               std::function<void()> completion);
    bool isOnboardingFinished() const;
    bool willAskNotificationPermission() const;
    void advance(bool backwards) override;
    void show(int stage, bool animated) override;
    void finish(bool animated);
    int currentStage() const override { return currentStage_; }
    bool onboardingShownInCurrentSession() const { return onboardingShownInCurrentSession_; }
    const std::shared_ptr<sys::ui::ViewController>& currentViewController() const {
        return currentViewController_;
    }

    std::string finishedKey() const {
        return environment_.bundleIdentifier + ".onboardingFinished";
    }
    std::string trackingAskedKey() const {
        return environment_.bundleIdentifier + ".trackingPermissionAsked";
    }
    const sys::UserDefaults& defaults() const { return environment_.defaults; }

private:
    int storedStage() const;
    void detachCurrentScreen();

    OnboardingEnvironment environment_;
    int currentStage_ = 0;
    bool onboardingShownInCurrentSession_ = false;
    std::shared_ptr<sys::ui::View> containerView_;
    std::shared_ptr<sys::ui::ViewController> presentingViewController_;
    std::shared_ptr<sys::ui::ViewController> currentViewController_;
    std::function<void()> completion_;
};

// The process's one coordinator, built on first use over the standard user defaults, the
// built-in step list and the app's step screens.
OnboardingCoordinator& sharedOnboardingCoordinator();

} // namespace velmora
