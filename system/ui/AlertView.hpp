// The view an alert controller shows, laid out as the platform draws it: the screen dimmed and,
// in the middle, a rounded card with the title, the message, the text fields and a button per
// action (two actions side by side with the cancel action on the left while both titles fit
// half the card, else and with more one under the other with the cancel action last); an
// action sheet's card sits at the bottom, its cancel action in a
// card of its own below. A button chooses its action as a tap on the platform's does.
#pragma once

#include "system/ui/Button.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/View.hpp"

#include <memory>
#include <vector>

namespace sys::ui {

class AlertController;

class AlertView : public View {
public:
    explicit AlertView(std::weak_ptr<AlertController> controller);

    // Builds the cards again from the controller's title, message, fields and actions.
    void reload();
    void layoutSubviews() override;

private:
    // Lays out the title, message and fields in `header_` at `width`; answers its height.
    double layOutHeader(double width, bool sheet);

    std::weak_ptr<AlertController> controller_;
    // A card's colour is its hairlines' colour: its header and buttons cover it but for the half
    // point between them.
    std::shared_ptr<View> card_;
    std::shared_ptr<View> header_;
    std::shared_ptr<View> cancelCard_; // an action sheet's cancel action
    std::shared_ptr<Label> title_;
    std::shared_ptr<Label> message_;
    std::vector<std::shared_ptr<Button>> buttons_; // in `card_`, in the order shown
    std::shared_ptr<Button> cancelButton_;         // in `cancelCard_`
};

} // namespace sys::ui
