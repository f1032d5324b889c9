/*
 * Turns the flags, width and block style set on a row into its card look and size. Subclasses
 * supply only the content's height and placement.
 */
#include "Velmora/Solutions/ListCardCell.hpp"

#include "system/ui/Layer.hpp"

namespace velmora {

using namespace sys::ui;

void ListCardCell::didInit() {
    CollectionViewCell::didInit();
    viewContent = make<View>();
    contentView()->addSubview(viewContent);
}

void ListCardCell::layoutSubviews() {
    CollectionViewCell::layoutSubviews();
    viewContent->setFrame(contentView()->bounds());
    viewContent->setBackgroundColor(Color::white());
    // A middle row has no corners: radius, mask and clipping are all reset, so a reused cell keeps
    // nothing of its former place.
    unsigned corners = 0;
    if (shouldRoundTopEdge) {
        corners |= minXMinYCorner | maxXMinYCorner;
    }
    if (shouldRoundBottomEdge) {
        corners |= minXMaxYCorner | maxXMaxYCorner;
    }
    viewContent->layer()->setCornerRadius(corners != 0 ? cornerRadius : 0);
    viewContent->layer()->setMaskedCorners(corners != 0 ? corners : allCorners);
    viewContent->setClipsToBounds(corners != 0);
    // Comes last, when viewContent has its new bounds.
    layoutContent(viewContent->bounds());
}

Size ListCardCell::sizeThatFits(Size size) const {
    // A width of 0 means none was set, and the offered width is used.
    const double width = widthOfContent > 0 ? widthOfContent : size.width;
    switch (blockStyle) {
    case BlockStyle::button:
        return {width, buttonBlockHeight};
    case BlockStyle::withoutButton:
        return {width, withoutButtonBlockHeight};
    case BlockStyle::standard:
        break;
    }
    return {width, fittingContentHeight(width)};
}

} // namespace velmora
