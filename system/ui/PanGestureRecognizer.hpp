// Stands for the platform's pan recogniser: begins once the fingers have moved 10 points and
// reports the translation since the gesture's start and the velocity.
#pragma once

#include "system/ui/GestureRecognizer.hpp"

#include <limits>

namespace sys::ui {

class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    // The movement since the start (or since the last `setTranslation`), in `view`'s
    // coordinate space (the window's when null).
    Point translation(const View* view) const;
    void setTranslation(Point translation, const View* view);
    // Points per second in `view`'s coordinate space, from the last two moves.
    Point velocity(const View* view) const;

    // The pan begins only while the number of fingers down lies between the minimum and the
    // maximum; once it runs, fingers beyond the maximum are ignored and do not move it.
    int minimumNumberOfTouches() const { return minimumTouches_; }
    void setMinimumNumberOfTouches(int touches) { minimumTouches_ = touches; }
    int maximumNumberOfTouches() const { return maximumTouches_; }
    void setMaximumNumberOfTouches(int touches) { maximumTouches_ = touches; }

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    Point vectorIn(Point windowVector, const View* view) const;

    bool isRunning() const;

    int minimumTouches_ = 1;
    int maximumTouches_ = std::numeric_limits<int>::max();
    Point start_;
    Point last_;
    double lastTime_ = 0;
    Point previous_;
    double previousTime_ = 0;
};

} // namespace sys::ui
