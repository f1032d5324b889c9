// The view a share sheet shows, laid out as the platform draws it on a phone: the screen dimmed
// and, rising from the bottom edge, one sheet with rounded top corners holding a preview of what
// is shared (its picture and text), a row of share targets (coloured round icons with their
// names), a row of actions (grey round icons: copy, save, print, ...), and a Cancel button above
// the home indicator; the sheet covers everything below its top, the home indicator's band
// included. A tap on a target or an action completes the sheet with that activity; Cancel
// completes it with none.
#pragma once

#include "system/ui/Button.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/View.hpp"

#include <memory>
#include <string>
#include <vector>

namespace sys::ui {

class ActivityViewController;

class ActivitySheetView : public View {
public:
    explicit ActivitySheetView(std::weak_ptr<ActivityViewController> controller);

    // Builds the cards again from the controller's items and the activities it shows.
    void reload();
    void layoutSubviews() override;

    // The button that chooses that activity; none when the sheet does not show it.
    std::shared_ptr<Button> buttonFor(const std::string& activityType) const;
    std::shared_ptr<Button> cancelButton() const { return cancelButton_; }

private:
    struct Choice {
        std::string activityType;
        std::shared_ptr<Button> button;
    };

    // Lays out one row of choices at `y` in `card_`; answers the row's height.
    double layOutRow(const std::vector<Choice>& row, double y, double width);

    std::weak_ptr<ActivityViewController> controller_;
    std::shared_ptr<View> card_;
    std::shared_ptr<ImageView> thumbnail_;
    std::shared_ptr<Label> text_;
    std::shared_ptr<View> previewLine_;
    std::shared_ptr<View> rowLine_;
    std::vector<Choice> targets_;
    std::vector<Choice> actions_;
    std::shared_ptr<View> cancelLine_;
    std::shared_ptr<Button> cancelButton_;
};

} // namespace sys::ui
