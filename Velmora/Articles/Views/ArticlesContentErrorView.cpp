/*
 * Stacks a title, a message of any length and an action button, and reports the height they need
 * at a given width. The texts are copied into the labels in `didInit`, so changing the string
 * members later does not alter what is shown. Measuring and layout share `messageHeight` and the
 * same constants, which keeps the reported size equal to the space used.
 */
#include "Velmora/Articles/Views/ArticlesContentErrorView.hpp"

#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/Shared/TextStyle.hpp"
#include "system/bundle/Bundle.hpp"

#include <algorithm>
#include <cmath>

namespace velmora::articles {

namespace {

constexpr double titleHeight = 30;
constexpr double buttonHeight = 56;
constexpr double widestButton = 310;

TextAttributesStyle centred(std::string fontName, double fontSize, sys::ui::Color color,
                            std::optional<double> lineHeight = std::nullopt) {
    TextAttributesStyle style;
    style.fontName = std::move(fontName);
    style.fontSize = fontSize;
    style.color = color;
    style.lineHeight = lineHeight;
    style.alignment = sys::ui::TextAlignment::center;
    return style;
}

} // namespace

void ArticlesContentErrorView::didInit() {
    View::didInit();
    const auto& bundle = sys::Bundle::main();
    titleString = bundle.localizedString("articles.contentError.title");
    actionButtonString = bundle.localizedString("articles.contentError.actionButtonTitle");
    titleLabel = sys::ui::make<sys::ui::Label>();
    titleLabel->setAdjustsFontSizeToFitWidth(true);
    titleLabel->setAttributedText(
        styledText(titleString, centred("SFProDisplay-Semibold", 24, sys::ui::Color::black())));
    messageLabel = sys::ui::make<sys::ui::Label>();
    // Zero means no limit on lines, so the message wraps as far as it needs.
    messageLabel->setNumberOfLines(0);
    messageLabel->setAttributedText(styledText(
        messageString, centred("SFProDisplay-Regular", 16, sys::ui::Color::black(), 22)));
    actionButton = sys::ui::make<sys::ui::Button>();
    actionButton->setBackgroundColor(colorWithHex("#0084ff"));
    actionButton->layer()->setCornerRadius(12);
    actionButton->setAttributedTitle(
        styledText(actionButtonString, centred("SFProText-Bold", 17, sys::ui::Color::white())),
        sys::ui::normalState);
    addSubview(titleLabel);
    addSubview(messageLabel);
    addSubview(actionButton);
}

// The height of 10,000 stands in for unlimited, leaving the width as the real constraint. Rounding
// up keeps the last line from being clipped by a fraction.
double ArticlesContentErrorView::messageHeight(double width) const {
    return std::ceil(messageLabel->sizeThatFits({width, 10'000}).height);
}

// The offered height is ignored; the result follows from the width alone. A message measuring 22
// gives 30 + 8 + 22 + 16 + 56 = 132. A change to a gap here must be repeated in `layoutSubviews`.
sys::ui::Size ArticlesContentErrorView::sizeThatFits(sys::ui::Size size) const {
    return {size.width, titleHeight + 8 + messageHeight(size.width) + 16 + buttonHeight};
}

void ArticlesContentErrorView::layoutSubviews() {
    View::layoutSubviews();
    const double width = bounds().size.width;
    titleLabel->setFrame({{0, 0}, {width, titleHeight}});
    const double message = messageHeight(width);
    messageLabel->setFrame({{0, titleHeight + 8}, {width, message}});
    // The button fills narrow blocks and stops growing at 310. At width 343 it starts at 16.5,
    // centred.
    const double buttonWidth = std::min(width, widestButton);
    actionButton->setFrame(
        {{(width - buttonWidth) / 2, titleHeight + 8 + message + 16}, {buttonWidth, buttonHeight}});
}

} // namespace velmora::articles
