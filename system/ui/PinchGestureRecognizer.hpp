// Stands for the platform's pinch recogniser: two fingers whose distance changes; the scale is
// the distance now over the distance when they both came down.
#pragma once

#include "system/ui/GestureRecognizer.hpp"

namespace sys::ui {

class PinchGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    double scale() const { return scale_; }
    void setScale(double scale);

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    double spread() const;

    double startSpread_ = 0;
    double scale_ = 1;
};

} // namespace sys::ui
