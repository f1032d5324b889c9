// A history row: the stored problem as a formula and the button that solves it again. Swiping
// the row to the left reveals its "Delete" swipe button, rounded on its left like a card's end.
// Every row hears the screen's broadcast that enables or disables the rows' buttons while one entry
// loads.
#pragma once

#include "Velmora/Shared/RoundedSwipeButton.hpp"
#include "Velmora/Solutions/LatexLabel.hpp"
#include "system/foundation/NotificationCenter.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/PanGestureRecognizer.hpp"
#include "system/ui/TableViewCell.hpp"

#include <functional>
#include <memory>

namespace velmora {

class HistoryItemView : public sys::ui::TableViewCell {
public:
    static constexpr const char* reuseIdentifier = "HistoryItem";
    static constexpr const char* notificationName = "HistoryItemViewNotification";
    static constexpr const char* actionIdentifier = "HistoryItem.action";
    static constexpr const char* deleteIdentifier = "HistoryItem.delete";
    /// The width of the "Delete" title's area; the button adds its insets on both sides.
    static constexpr double deleteButtonWidth = 88;
    static constexpr sys::ui::EdgeInsets deleteButtonInsets{0, 32, 0, 16};
    static constexpr double rowHeight = 184;

    enum class Command { enable, disable };

    /// Posts the command to every row alive.
    static void broadcast(Command command);

    void didInit() override;
    void layoutSubviews() override;
    void prepareForReuse() override;
    // The swipe starts only on a sideways drag: an upright one is left to the list's scrolling.
    bool gestureRecognizerShouldBegin(const sys::ui::GestureRecognizer& recognizer) const override;

    /// "See solution", enabled, no spinner.
    void showReady();
    /// "Solving..." with a spinner, disabled.
    void showSolving();
    /// enable: ready again; disable: the button stops taking touches and keeps its look.
    void handle(const sys::Notification& notification);

    /// Shows or hides the swipe buttons.
    void setSwipeButtonsShown(bool shown);
    bool swipeButtonsShown() const { return swipeShown_; }

    std::shared_ptr<LatexLabel> latexTxt;
    std::shared_ptr<sys::ui::Button> actionBtn;
    std::shared_ptr<RoundedSwipeButton> deleteBtn;
    std::shared_ptr<sys::ui::View> cardView;
    /// Runs when the row's button is tapped.
    std::function<void(HistoryItemView&)> onAction;
    /// Runs when "Delete" is tapped; the buttons close when it answers true.
    std::function<bool(HistoryItemView&)> onDelete;

private:
    void panned(sys::ui::PanGestureRecognizer& recognizer);

    std::shared_ptr<sys::ui::PanGestureRecognizer> swipe_;
    sys::NotificationToken observation_;
    bool swipeShown_ = false;
};

} // namespace velmora
