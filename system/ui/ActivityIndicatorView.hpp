// Stands for the platform's activity indicator: spinning or not, hidden while stopped unless told
// otherwise.
#pragma once

#include "system/ui/View.hpp"

#include <optional>

namespace sys::ui {

enum class ActivityIndicatorStyle { medium, large };

// Holds the style, colour and animating flag; the spinning itself isn't drawn here. didInit()
// hides the view and sizes it, so a new indicator stays hidden until it is started.
class ActivityIndicatorView : public View {
public:
    explicit ActivityIndicatorView(ActivityIndicatorStyle style = ActivityIndicatorStyle::medium);
    void didInit() override;

    ActivityIndicatorStyle style() const { return style_; }
    void setStyle(ActivityIndicatorStyle style);
    std::optional<Color> color() const { return color_; }
    // Only stores the colour; nullopt means that none is set.
    void setColor(std::optional<Color> color) { color_ = color; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);
    bool isAnimating() const { return animating_; }
    void startAnimating();
    void stopAnimating();

    Size intrinsicContentSize() const override;
    // The offered size is ignored: the style alone decides, 20 by 20 for medium and 37 by 37 for
    // large.
    Size sizeThatFits(Size) const override { return intrinsicContentSize(); }

private:
    ActivityIndicatorStyle style_;
    std::optional<Color> color_;
    bool hidesWhenStopped_ = true;
    bool animating_ = false;
};

} // namespace sys::ui
