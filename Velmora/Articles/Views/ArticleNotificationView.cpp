/*
 * Lays out a one-line message beside a close button. The message is fixed at construction and
 * reaches the label in `didInit`, so the label and button exist only after that call.
 */
#include "Velmora/Articles/Views/ArticleNotificationView.hpp"

#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/Shared/TextStyle.hpp"

#include <algorithm>

namespace velmora::articles {

void ArticleNotificationView::didInit() {
    View::didInit();
    setBackgroundColor(colorWithHex("#edf1f6"));
    layer()->setCornerRadius(12);
    const auto grey = colorWithHex("#596680");
    messageLabel = sys::ui::make<sys::ui::Label>();
    messageLabel->setNumberOfLines(1);
    // A long translation shrinks to fit its single line, down to half size, which is 6.5 points.
    messageLabel->setAdjustsFontSizeToFitWidth(true);
    messageLabel->setMinimumScaleFactor(0.5);
    TextAttributesStyle style;
    style.fontName = "SFProDisplay-Regular";
    style.fontSize = 13;
    style.color = grey;
    messageLabel->setAttributedText(styledText(message_, style));
    addSubview(messageLabel);
    closeButton = sys::ui::make<sys::ui::Button>();
    closeButton->setTitle("\u2715", sys::ui::normalState);
    closeButton->setTitleColor(grey, sys::ui::normalState);
    closeButton->setAccessibilityLabel("Close");
    addSubview(closeButton);
}

void ArticleNotificationView::layoutSubviews() {
    View::layoutSubviews();
    const auto size = bounds().size;
    // The 52 are 12 on the left, an 8 gap, the 24 button and 8 on the right. At width 343 the
    // label ends at 303 and the button starts at 311.
    messageLabel->setFrame(
        {{12, 8}, {std::max(0.0, size.width - 52), std::max(0.0, size.height - 16)}});
    closeButton->setFrame({{size.width - 8 - 24, (size.height - 24) / 2}, {24, 24}});
}

} // namespace velmora::articles
