// Stands for the swipeable-table-cells kit's cell: a row that a leftward drag opens onto its
// right buttons. With the drag transition the buttons move in with the content, which slides
// left by their width. A tap on a button runs its callback; the row closes when it answers true.
#pragma once

#include "system/sdk/swipecells/SwipeButton.hpp"
#include "system/ui/PanGestureRecognizer.hpp"
#include "system/ui/TableViewCell.hpp"

#include <memory>
#include <vector>

namespace sys::sdk::swipecells {

enum class SwipeTransition { border, drag, static_ };

class SwipeTableCell : public sys::ui::TableViewCell {
public:
    /// How far a drag must go to open or close the buttons.
    static constexpr double openingDistance = 40;

    using sys::ui::TableViewCell::TableViewCell;
    void didInit() override;
    void prepareForReuse() override;
    void layoutSubviews() override;

    /// The buttons beside the row's right edge, first one outermost.
    void setRightButtons(std::vector<std::shared_ptr<SwipeButton>> buttons);
    const std::vector<std::shared_ptr<SwipeButton>>& rightButtons() const { return rightButtons_; }
    SwipeTransition rightSwipeTransition = SwipeTransition::drag;

    bool isSwipeOpen() const { return open_; }
    void showSwipe(bool open);

private:
    void panned(sys::ui::PanGestureRecognizer& recognizer);
    double buttonsWidth() const;

    std::vector<std::shared_ptr<SwipeButton>> rightButtons_;
    std::shared_ptr<sys::ui::PanGestureRecognizer> pan_;
    bool open_ = false;
};

} // namespace sys::sdk::swipecells
