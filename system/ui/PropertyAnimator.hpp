// Stands for the platform's property animator: animations that apply once, when the animator
// starts (or is first paused or scrubbed), a running/paused/stopped state machine, and completions
// that run on the main loop's clock once the remaining duration has passed.
#pragma once

#include "system/runtime/Timer.hpp"
#include "system/ui/Object.hpp"

#include <functional>
#include <optional>
#include <vector>

namespace sys::ui {

enum class AnimatingState { inactive, active, stopped };
enum class AnimatingPosition { end, start, current };
enum class AnimationCurve { easeInOut, easeIn, easeOut, linear };

class PropertyAnimator : public Object {
public:
    using Block = std::function<void()>;
    using Completion = std::function<void(AnimatingPosition)>;

    PropertyAnimator(double duration, AnimationCurve curve, Block animations = {});
    ~PropertyAnimator() override;

    double duration() const { return duration_; }
    AnimationCurve curve() const { return curve_; }
    AnimatingState state() const { return state_; }
    bool isRunning() const { return running_; }
    // How far the animation is, 0 to 1; it moves with the loop's clock while running.
    double fractionComplete() const;
    // Scrubs a paused (or not yet started) animator; a running one ignores it.
    void setFractionComplete(double fraction);

    void addAnimations(Block animations);
    void addCompletion(Completion completion);

    void startAnimation();
    void startAnimation(double delay);
    void pauseAnimation();
    // Stops where it is: with `withoutFinishing` the animator goes straight to inactive and its
    // completions never run; otherwise it waits in `stopped` for `finishAnimation`.
    void stopAnimation(bool withoutFinishing);
    void finishAnimation(AnimatingPosition position);
    // Runs on from a pause for the remaining part of the duration times `durationFactor`.
    void continueAnimation(double durationFactor);

private:
    void activate();
    void scheduleEnd(double seconds);
    void complete(AnimatingPosition position);
    double now() const;

    double duration_;
    AnimationCurve curve_;
    std::vector<Block> animations_;
    std::vector<Completion> completions_;
    AnimatingState state_ = AnimatingState::inactive;
    bool running_ = false;
    bool applied_ = false;
    double fraction_ = 0;    // when not running
    double runStart_ = 0;    // clock time the running stretch began
    double runFraction_ = 0; // fraction at that time
    double runLength_ = 0;   // seconds the rest of the run takes
    sys::Timer timer_;
};

} // namespace sys::ui
