// A step screen of the onboarding and the receiver of its report that the step is done.
#pragma once

#include <memory>

namespace velmora {

class OnboardingDelegate {
public:
    virtual ~OnboardingDelegate() = default;
    // The forward advance.
    virtual void advance(bool backwards) = 0;
    virtual void show(int stage, bool animated) = 0;
    virtual int currentStage() const = 0;
};

// Mixed into each step screen (a view controller); the coordinator sets itself as the delegate.
class Onboarding {
public:
    virtual ~Onboarding() = default;
    std::weak_ptr<OnboardingDelegate> delegate;

protected:
    // Tells the delegate, when it still exists, that the step is done.
    void reportStepDone() const {
        if (auto receiver = delegate.lock()) {
            receiver->advance(false);
        }
    }
};

} // namespace velmora
