// Stands for the platform's view animations: the changes in the animation block apply at once,
// the completion runs on the main loop with finished = true, and each request (duration, delay,
// options, spring values) is recorded for tests.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace sys::ui {

class View;

enum AnimationOptions : unsigned {
    layoutSubviewsOption = 1 << 0,
    allowUserInteraction = 1 << 1,
    beginFromCurrentState = 1 << 2,
    repeatOption = 1 << 3,
    autoreverse = 1 << 4,
    allowAnimatedContent = 1 << 8,
    curveEaseInOut = 0 << 16,
    curveEaseIn = 1 << 16,
    curveEaseOut = 2 << 16,
    curveLinear = 3 << 16,
    transitionCrossDissolve = 5 << 20,
};

struct RecordedAnimation {
    enum class Kind { animate, spring, transition };
    Kind kind = Kind::animate;
    double duration = 0;
    double delay = 0;
    unsigned options = 0;
    double dampingRatio = 0;
    double initialVelocity = 0;
};

class Animation {
public:
    using Block = std::function<void()>;
    using Completion = std::function<void(bool finished)>;

    static void animate(double duration, Block animations, Completion completion = {});
    static void animate(double duration, double delay, unsigned options, Block animations,
                        Completion completion = {});
    static void animateSpring(double duration, double delay, double dampingRatio,
                              double initialVelocity, unsigned options, Block animations,
                              Completion completion = {});
    static void transition(View& view, double duration, unsigned options, Block animations,
                           Completion completion = {});
    // Puts `to` in `from`'s place in its superview and takes `from` out.
    static void transition(View& from, const std::shared_ptr<View>& to, double duration,
                           unsigned options, Completion completion = {});
    static void performWithoutAnimation(const Block& changes) { changes(); }

    // Every request made in this process so far, oldest first (main thread).
    static const std::vector<RecordedAnimation>& recorded();
    static void clearRecorded();
};

} // namespace sys::ui
