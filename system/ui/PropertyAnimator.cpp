/*
 * Runs a state machine over a fraction from 0 to 1 that is computed from the main loop's clock
 * when asked, not stepped by ticks. Starting or continuing records the clock time, fraction and
 * remaining length, and a single timer then fires at the end. Pausing and stopping freeze the
 * computed fraction and cancel that timer. The animation blocks are applied through `activate`,
 * and completions run from `complete`, reached by the timer or by `finishAnimation`.
 */
#include "system/ui/PropertyAnimator.hpp"

#include "system/runtime/MainLoop.hpp"

#include <algorithm>
#include <chrono>

namespace sys::ui {
namespace {

sys::Timer::Duration seconds(double value) {
    return std::chrono::duration_cast<sys::Timer::Duration>(
        std::chrono::duration<double>(std::max(0.0, value)));
}

} // namespace

PropertyAnimator::PropertyAnimator(double duration, AnimationCurve curve, Block animations)
    : duration_(duration)
    , curve_(curve) {
    if (animations) {
        animations_.push_back(std::move(animations));
    }
}

PropertyAnimator::~PropertyAnimator() {
    timer_.cancel();
}

double PropertyAnimator::now() const {
    return std::chrono::duration<double>(sys::mainLoop().now().time_since_epoch()).count();
}

double PropertyAnimator::fractionComplete() const {
    if (!running_ || runLength_ <= 0) {
        return fraction_;
    }
    // During a delayed start the run's start lies in the future, so elapsed is held at 0. Example:
    // 2 seconds paused at 0.25 leave 1.5 to run; 0.75 seconds later this gives 0.25 + 0.75 * 0.5 =
    // 0.625.
    const double elapsed = std::max(0.0, now() - runStart_);
    return std::min(1.0, runFraction_ + (1 - runFraction_) * elapsed / runLength_);
}

void PropertyAnimator::setFractionComplete(double fraction) {
    if (running_) {
        return;
    }
    activate();
    fraction_ = std::clamp(fraction, 0.0, 1.0);
}

void PropertyAnimator::addAnimations(Block animations) {
    // Once the blocks have been applied, a late one runs at once, as the list will not be read
    // again in this run.
    if (applied_) {
        if (animations) {
            animations();
        }
        return;
    }
    animations_.push_back(std::move(animations));
}

void PropertyAnimator::addCompletion(Completion completion) {
    completions_.push_back(std::move(completion));
}

void PropertyAnimator::activate() {
    if (state_ == AnimatingState::inactive) {
        state_ = AnimatingState::active;
    }
    if (!applied_) {
        // Set before the blocks run, so a block that adds another has it run directly and none is
        // applied twice.
        applied_ = true;
        // The blocks run once; letting go of them frees what they hold.
        const auto animations = std::move(animations_);
        animations_.clear();
        for (const auto& block : animations) {
            if (block) {
                block();
            }
        }
    }
}

void PropertyAnimator::startAnimation() {
    startAnimation(0);
}

void PropertyAnimator::startAnimation(double delay) {
    if (state_ == AnimatingState::stopped || running_) {
        return;
    }
    if (state_ == AnimatingState::inactive) {
        state_ = AnimatingState::active;
    }
    // Set even while a delay is pending, so a second start is ignored and pausing or stopping can
    // call off the wait.
    running_ = true;
    runFraction_ = fraction_;
    runLength_ = duration_ * (1 - fraction_);
    runStart_ = now() + delay;
    // The timer holds the animator weakly, so a pending run does not keep it alive.
    std::weak_ptr<PropertyAnimator> weak = weakAs<PropertyAnimator>();
    timer_.cancel();
    if (delay > 0) {
        timer_ = sys::Timer::once(seconds(delay), sys::mainLoop(), [weak] {
            if (auto self = weak.lock(); self && self->running_) {
                self->activate();
                self->scheduleEnd(self->runLength_);
            }
        });
    } else {
        activate();
        scheduleEnd(runLength_);
    }
}

void PropertyAnimator::scheduleEnd(double length) {
    std::weak_ptr<PropertyAnimator> weak = weakAs<PropertyAnimator>();
    timer_ = sys::Timer::once(seconds(length), sys::mainLoop(), [weak] {
        if (auto self = weak.lock(); self && self->running_) {
            self->complete(AnimatingPosition::end);
        }
    });
}

void PropertyAnimator::pauseAnimation() {
    if (state_ == AnimatingState::stopped) {
        return;
    }
    // Must be read before `running_` is cleared, or the old stored fraction would come back.
    fraction_ = fractionComplete();
    running_ = false;
    timer_.cancel();
    activate();
}

void PropertyAnimator::stopAnimation(bool withoutFinishing) {
    if (state_ != AnimatingState::active) {
        return;
    }
    fraction_ = fractionComplete();
    running_ = false;
    timer_.cancel();
    if (withoutFinishing) {
        state_ = AnimatingState::inactive;
        completions_.clear();
    } else {
        state_ = AnimatingState::stopped;
    }
}

void PropertyAnimator::finishAnimation(AnimatingPosition position) {
    if (state_ != AnimatingState::stopped) {
        return;
    }
    complete(position);
}

void PropertyAnimator::continueAnimation(double durationFactor) {
    if (state_ != AnimatingState::active || running_) {
        return;
    }
    running_ = true;
    runFraction_ = fraction_;
    // With a duration of 2 seconds, a pause at 0.25 and a factor of 0.5, the rest takes 0.75
    // seconds.
    runLength_ = duration_ * (1 - fraction_) * std::max(0.0, durationFactor);
    runStart_ = now();
    activate();
    scheduleEnd(runLength_);
}

void PropertyAnimator::complete(AnimatingPosition position) {
    // A completion may release the last outside reference, so the animator holds itself until the
    // loop is done.
    const std::shared_ptr<PropertyAnimator> keep = sharedAs<PropertyAnimator>();
    running_ = false;
    timer_.cancel();
    fraction_ = position == AnimatingPosition::start ? 0 : 1;
    state_ = AnimatingState::inactive;
    applied_ = false;
    // Taken out of the member first, so a completion that adds another does not change the list
    // being walked.
    auto completions = std::move(completions_);
    completions_.clear();
    for (const auto& completion : completions) {
        if (completion) {
            completion(position);
        }
    }
}

} // namespace sys::ui
