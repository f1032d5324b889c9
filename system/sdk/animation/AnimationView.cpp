/*
 * Plays by arithmetic on the main loop's clock, not by stepping frames: `play` notes the start
 * and, for a counted play, sets one timer for the end, and `draw` asks `currentTime` which moment
 * to show. Both `stop` and the timer's `finishPlaying` go through `endPlaying`, which fixes the
 * resting position and reports to the completion. While playing, the position comes from the
 * clock; otherwise it is the stored `position_`.
 */
#include "system/sdk/animation/AnimationView.hpp"

#include "system/ui/BezierPath.hpp"
#include "system/ui/ConsoleLog.hpp"
#include "system/ui/graphics/DrawingContext.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace sys::sdk::animation {

using namespace sys::ui;

// A completion still waiting is dropped without being called.
AnimationView::~AnimationView() {
    endTimer_.cancel();
}

void AnimationView::setAnimationNamed(const std::string& name, const sys::Bundle& bundle) {
    try {
        setAnimation(Animation::named(name, bundle));
    } catch (const AnimationReadError& error) {
        consoleLog(std::string("Animation \"") + name + "\" not loaded: " + error.what());
        setAnimation(std::nullopt);
    }
}

void AnimationView::setAnimation(std::optional<Animation> animation) {
    // Stopping comes first, so a completion told false still finds the old animation in place.
    stop();
    animation_ = std::move(animation);
}

void AnimationView::setPlayCount(std::optional<int> count) {
    // Zero and negative counts become 1.
    playCount_ = count ? std::optional<int>(std::max(*count, 1)) : std::nullopt;
}

void AnimationView::play(Completion completion) {
    stop();
    if (!animation_) {
        if (completion) {
            completion(false);
        }
        return;
    }
    playing_ = true;
    startedAt_ = sys::mainLoop().now();
    completion_ = std::move(completion);
    if (playCount_) {
        const std::chrono::duration<double> length(animation_->duration() * *playCount_);
        // Weak, so that a running play does not keep the view alive.
        std::weak_ptr<AnimationView> weakSelf = weakAs<AnimationView>();
        endTimer_ = sys::Timer::once(std::chrono::duration_cast<sys::MainLoop::Duration>(length),
                                     sys::mainLoop(), [weakSelf] {
                                         if (auto self = weakSelf.lock()) {
                                             self->finishPlaying();
                                         }
                                     });
    }
}

void AnimationView::stop() {
    if (playing_) {
        endPlaying(false, 0);
    }
    position_ = 0;
}

void AnimationView::finishPlaying() {
    if (playing_ && animation_) {
        endPlaying(true, animation_->duration());
    }
}

void AnimationView::endPlaying(bool finished, double position) {
    // The state is settled before the completion runs, so a `play` from inside it starts clean and
    // is not undone here.
    endTimer_.cancel();
    playing_ = false;
    position_ = position;
    // The completion may play again, which sets a new one.
    if (Completion completion = std::exchange(completion_, {})) {
        completion(finished);
    }
}

double AnimationView::currentTime() const {
    if (!playing_ || !animation_) {
        return position_;
    }
    const double elapsed =
        std::chrono::duration<double>(sys::mainLoop().now() - startedAt_).count();
    const double duration = animation_->duration();
    // At the exact end `fmod` would give 0, the first frame. With a duration of 2 and 3 plays, 5
    // seconds give 1, but 6 give 2.
    if (playCount_ && elapsed >= duration * *playCount_) {
        return duration;
    }
    return std::fmod(std::max(elapsed, 0.0), duration);
}

void AnimationView::draw(DrawingContext& context) const {
    if (!animation_) {
        return;
    }
    // Scaled to fit the bounds, centred.
    const Rect area = bounds();
    const Size size = animation_->size();
    const double scale = std::min(area.size.width / size.width, area.size.height / size.height);
    // Written as a negation so that NaN, as from 0 / 0, is turned away too.
    if (!(scale > 0)) {
        return;
    }
    context.saveState();
    // A 200 by 100 animation in 100 by 100 bounds gets scale 0.5 and is 50 high, so it moves down
    // by 25.
    context.translate(area.origin.x + (area.size.width - size.width * scale) / 2,
                      area.origin.y + (area.size.height - size.height * scale) / 2);
    context.scale(scale, scale);
    if (animation_->background()) {
        context.fill(BezierPath::rect({{0, 0}, size}), *animation_->background());
    }
    for (const ShapeAtTime& shape : animation_->shapesAt(currentTime())) {
        const BezierPath path = shape.kind == ShapeKind::ellipse
                                    ? BezierPath::ovalIn(shape.frame)
                                    : BezierPath::roundedRect(shape.frame, shape.cornerRadius);
        context.fill(path, shape.color);
    }
    context.restoreState();
}

} // namespace sys::sdk::animation
