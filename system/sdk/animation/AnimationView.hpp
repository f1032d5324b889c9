// Stands for the vector animation kit's animation view: shows an animation, scaled to fit its
// bounds and centred, and plays it on the main loop's clock a number of times or endlessly,
// reporting when it ends. What it draws is the frame at the current moment of the clock.
#pragma once

#include "system/runtime/MainLoop.hpp"
#include "system/runtime/Timer.hpp"
#include "system/sdk/animation/Animation.hpp"
#include "system/ui/View.hpp"

#include <functional>
#include <optional>
#include <string>

namespace sys::sdk::animation {

class AnimationView : public sys::ui::View {
public:
    // Told true when the last play ended, false when playing was stopped or replaced first.
    using Completion = std::function<void(bool finished)>;

    ~AnimationView() override;

    // The bundle's animation "<name>.json": none when the bundle has none of that name, and
    // none, with the reason in the console log, when the file is no animation. Stops playing.
    void setAnimationNamed(const std::string& name, const sys::Bundle& bundle);
    void setAnimation(std::optional<Animation> animation);
    const std::optional<Animation>& animation() const { return animation_; }

    // How many times `play` runs through the animation (1 unless set; at least 1); none
    // repeats it until stopped.
    void setPlayCount(std::optional<int> count);
    std::optional<int> playCount() const { return playCount_; }

    // Plays from the start. Without an animation the completion is told false at once.
    void play(Completion completion = {});
    // Stops on the first frame.
    void stop();
    bool isPlaying() const { return playing_; }
    // Seconds into the animation now: within the current run while playing, the end once the
    // plays have ended, 0 when stopped.
    double currentTime() const;

    void draw(sys::ui::DrawingContext& context) const override;

private:
    void finishPlaying();
    void endPlaying(bool finished, double position);

    std::optional<Animation> animation_;
    std::optional<int> playCount_ = 1;
    bool playing_ = false;
    sys::MainLoop::TimePoint startedAt_{};
    double position_ = 0;
    sys::Timer endTimer_;
    Completion completion_;
};

} // namespace sys::sdk::animation
