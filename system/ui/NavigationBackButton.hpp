// The back button of a navigation bar: a chevron pointing back and the title of the screen below,
// both in the bar's tint colour, identified as "BackButton" and labelled by its title.
#pragma once

#include "system/ui/BarButton.hpp"
#include "system/ui/ShapeLayer.hpp"

#include <functional>
#include <memory>
#include <string>

namespace sys::ui {

class NavigationBackButton : public BarButton {
public:
    // `action` runs when the button is tapped.
    NavigationBackButton(std::string title, std::function<void()> action);
    void didInit() override;

    void layoutSubviews() override;
    void didMoveToSuperview() override;

private:
    std::function<void()> action_;
    std::shared_ptr<ShapeLayer> chevron_;
};

} // namespace sys::ui
