/*
 * Sets one line of text beside a close button on a rounded card. The message is fixed at
 * construction and reaches the label in didInit; layout gives the button its square first and the
 * label the rest.
 */
#include "Velmora/Solutions/EnglishOnlyNoticeView.hpp"

#include "Velmora/Shared/HexColor.hpp"

#include <algorithm>

namespace velmora {

using namespace sys::ui;

EnglishOnlyNoticeView::EnglishOnlyNoticeView(std::string message_)
    : message(std::move(message_)) {}

void EnglishOnlyNoticeView::didInit() {
    View::didInit();
    setBackgroundColor(colorWithHex("#edf1f6"));
    layer()->setCornerRadius(12);
    setClipsToBounds(true);

    const Color ink = colorWithHex("#596680");
    messageLabel = make<Label>();
    messageLabel->setText(message);
    messageLabel->setFont(Font("SFProDisplay-Regular", 13));
    messageLabel->setTextColor(ink);
    messageLabel->setNumberOfLines(1);
    // With a single line, a long message shrinks instead of wrapping.
    messageLabel->setAdjustsFontSizeToFitWidth(true);
    addSubview(messageLabel);

    closeButton = make<Button>(ButtonType::system);
    closeButton->setTitle("✕", normalState);
    closeButton->setTitleColor(ink, normalState);
    closeButton->setAccessibilityIdentifier(closeIdentifier);
    addSubview(closeButton);
}

void EnglishOnlyNoticeView::layoutSubviews() {
    View::layoutSubviews();
    const Rect area = bounds();
    // As tall as the card but at most 40: a 300 by 36 card gets a 36-point button at x 264 and a
    // label 252 wide.
    const double side = std::min(area.height(), 40.0);
    closeButton->setFrame(Rect{{area.width() - side, (area.height() - side) / 2}, {side, side}});
    messageLabel->setFrame(Rect{{12, 0}, {std::max(0.0, area.width() - 12 - side), area.height()}});
}

} // namespace velmora
