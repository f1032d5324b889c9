/*
 * Runs each requested change block synchronously and keeps the request in a process-wide log. The
 * public calls fill in the record, with zero for values their kind lacks, and end in `run`, which
 * logs, applies and then posts the completion to the main loop.
 */
#include "system/ui/Animation.hpp"

#include "system/runtime/MainLoop.hpp"
#include "system/ui/View.hpp"

namespace sys::ui {
namespace {

std::vector<RecordedAnimation>& log() {
    static std::vector<RecordedAnimation> recorded;
    return recorded;
}

// Logging first puts a request made inside `animations` after the one enclosing it. An empty block
// or completion is skipped, and the request still counts.
void run(RecordedAnimation request, const Animation::Block& animations,
         Animation::Completion completion) {
    log().push_back(request);
    if (animations) {
        animations();
    }
    if (completion) {
        sys::mainLoop().post([completion = std::move(completion)] { completion(true); });
    }
}

} // namespace

void Animation::animate(double duration, Block animations, Completion completion) {
    animate(duration, 0, 0, std::move(animations), std::move(completion));
}

void Animation::animate(double duration, double delay, unsigned options, Block animations,
                        Completion completion) {
    run({RecordedAnimation::Kind::animate, duration, delay, options, 0, 0}, animations,
        std::move(completion));
}

void Animation::animateSpring(double duration, double delay, double dampingRatio,
                              double initialVelocity, unsigned options, Block animations,
                              Completion completion) {
    run({RecordedAnimation::Kind::spring, duration, delay, options, dampingRatio, initialVelocity},
        animations, std::move(completion));
}

void Animation::transition(View&, double duration, unsigned options, Block animations,
                           Completion completion) {
    run({RecordedAnimation::Kind::transition, duration, 0, options, 0, 0}, animations,
        std::move(completion));
}

void Animation::transition(View& from, const std::shared_ptr<View>& to, double duration,
                           unsigned options, Completion completion) {
    // Capturing by reference holds because `run` calls the block before it returns.
    run(
        {RecordedAnimation::Kind::transition, duration, 0, options, 0, 0},
        [&from, &to] {
            if (auto superview = from.superview()) {
                // `from` marks the place, so it leaves last: [a, from, b] becomes [a, from, to,
                // b], then [a, to, b]. Without a superview neither view moves.
                superview->insertSubviewAbove(to, &from);
                from.removeFromSuperview();
            }
        },
        std::move(completion));
}

const std::vector<RecordedAnimation>& Animation::recorded() {
    return log();
}

void Animation::clearRecorded() {
    log().clear();
}

} // namespace sys::ui
