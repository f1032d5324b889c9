// A button in a navigation bar: its title in the bar's tint colour, 17 points, greyed when
// disabled (a disabled control takes no touches). Made for a bar button item, it shows the item's
// title (semibold for the done style) or image and a tap presses the item.
#pragma once

#include "system/ui/BarButtonItem.hpp"
#include "system/ui/Button.hpp"

#include <memory>
#include <string>

namespace sys::ui {

class BarButton : public Button {
public:
    BarButton(std::string title, FontWeight weight);
    explicit BarButton(std::shared_ptr<BarButtonItem> item);
    void didInit() override;

    // What a bar shows for `item`: its custom view as it is, else a bar button for it.
    static std::shared_ptr<View> viewForItem(const std::shared_ptr<BarButtonItem>& item);

    // The item the button stands for; null for a button of the bar's own (the back button).
    const std::shared_ptr<BarButtonItem>& item() const { return item_; }

    // The title takes the tint colour of the bar the button is placed in.
    void didMoveToSuperview() override;

private:
    std::string title_;
    FontWeight weight_;
    std::shared_ptr<BarButtonItem> item_;
};

} // namespace sys::ui
