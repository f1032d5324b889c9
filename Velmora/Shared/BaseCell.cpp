/*
 * Styles a list row at layout and works out the height it asks for. Each layout derives the
 * corners afresh from the two flags, so a cell used for another row does not keep its former
 * rounding. Sizing leans on the weak outlets: without the width constraint the default style asks
 * the layout system, and without the content the button styles still return their constant.
 */
#include "Velmora/Shared/BaseCell.hpp"

#include "Velmora/Shared/RoundCorners.hpp"
#include "platform/device/ZuvelGeometry.hpp"

namespace velmora {

using namespace sys::ui;

void BaseCell::layoutSubviews() {
    CollectionViewCell::layoutSubviews();
    View& content = *contentView();
    content.setBackgroundColor(Color::white());
    unsigned corners = 0;
    if (shouldRoundTopEdge) {
        corners |= minXMinYCorner | maxXMinYCorner;
    }
    if (shouldRoundBottomEdge) {
        corners |= minXMaxYCorner | maxXMaxYCorner;
    }
    if (corners == 0) {
        content.layer()->setMask(nullptr);
    } else {
        roundCorners(content, corners, cornerRadius);
    }
}

Rect BaseCell::preferredLayoutAttributesFitting(const Rect& proposed) {
    double height = 0;
    switch (blockStyle) {
    case BlockStyle::default_:
        // The width must be set and laid out before measuring, since the height depends on it.
        // With the constraint alive but the content gone, the height is 0.
        if (auto width = widthOfContent.lock()) {
            width->setConstant(proposed.size.width);
            layoutIfNeeded();
            auto content = viewContent.lock();
            height = content ? zuvel::zuvelHeight(*content) : 0;
        } else {
            height = systemLayoutSizeFitting({0, 0}, LayoutPriority::fittingSizeLevel,
                                             LayoutPriority::fittingSizeLevel)
                         .height;
        }
        break;
    case BlockStyle::button:
        height = fixedHeight(buttonBlockHeight);
        break;
    case BlockStyle::withoutButton:
        height = fixedHeight(withoutButtonBlockHeight);
        break;
    }
    return {proposed.origin, {proposed.size.width, height}};
}

// Sets the content's own height constraint, when it has one, to the height.
double BaseCell::fixedHeight(double height) {
    if (auto content = viewContent.lock()) {
        for (const auto& constraint : content->constraints()) {
            // A height tied to another item is left alone; just a plain constant on the content
            // itself is changed.
            if (constraint->firstItem() == content.get() &&
                constraint->firstAttribute() == LayoutAttribute::height &&
                constraint->secondItem() == nullptr) {
                constraint->setConstant(height);
            }
        }
    }
    return height;
}

} // namespace velmora
