// Stands for the platform's rotation recogniser: two fingers turning about each other; the
// rotation is the angle in radians since they both came down (clockwise positive on screen).
#pragma once

#include "system/ui/GestureRecognizer.hpp"

namespace sys::ui {

class RotationGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    double rotation() const { return rotation_; }
    void setRotation(double rotation);

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    double angle() const;

    double startAngle_ = 0;
    double rotation_ = 0;
};

} // namespace sys::ui
