/*
 * Shows a recognised formula on a white card, with a heading above and a button below that
 * switches between ready and busy. Everything is built in code: didInit sets what stays the same,
 * and layoutSubviews ties the button to the bottom edge and gives the formula the height in
 * between. setSolving can be called repeatedly with the same value, since it removes an earlier
 * spinner before adding one.
 */
#include "Velmora/Capture/EquationCardView.hpp"

#include "system/bundle/Bundle.hpp"
#include "system/ui/ActivityIndicatorView.hpp"

#include <cstdint>

namespace velmora {

using namespace sys::ui;

namespace {

std::string localized(const std::string& key) {
    return sys::Bundle::main().localizedString(key);
}

// A one-pixel image of the app's green at `alpha`.
std::shared_ptr<const Image> greenPixel(double alpha) {
    // Adding 0.5 makes the cast round to the nearest value instead of cutting off; 0.6 gives 153.
    const auto a = static_cast<std::uint8_t>(alpha * 255 + 0.5);
    return std::make_shared<const Image>(Size{1, 1}, 1, ImageOrientation::up,
                                         ImagePixels{0, 210, 116, a});
}

} // namespace

std::shared_ptr<EquationCardView> EquationCardView::loadFromNib() {
    return make<EquationCardView>();
}

void EquationCardView::didInit() {
    View::didInit();
    setBackgroundColor(Color::white());
    layer()->setCornerRadius(12);
    setClipsToBounds(true);
    titleLabel->setFont(Font::systemFont(13, FontWeight::semibold));
    titleLabel->setTextColor(Color::sRGB(0.55, 0.56, 0.6, 1));
    titleLabel->setTextAlignment(TextAlignment::center);
    addSubview(titleLabel);
    addSubview(latexLabel);
    button->setTitleColor(Color::white(), normalState);
    button->setTitleColor(Color::sRGB(1, 1, 1, 0.7), disabledState);
    button->titleLabel()->setFont(Font::systemFont(17, FontWeight::semibold));
    button->layer()->setCornerRadius(8);
    // The green is a background image, which the corner radius alone would not cut to the rounded
    // shape.
    button->setClipsToBounds(true);
    addSubview(button);

    latexLabel->setTextAlignment(TextAlignment::center);
    latexLabel->setFontSize(20);
    button->setBackgroundImage(greenPixel(1), normalState);
    button->setBackgroundImage(greenPixel(0.6), highlightedState);
    button->setBackgroundImage(greenPixel(0.3), disabledState);
    titleLabel->setText(localized("PROBLEM RECOGNIZED"));
    button->setTitle(localized("Solve"), normalState);
}

void EquationCardView::layoutSubviews() {
    View::layoutSubviews();
    const Rect area = bounds();
    titleLabel->setFrame(Rect{{16, 14}, {area.width() - 32, 18}});
    const double buttonTop = area.height() - 16 - 48;
    // Ends 8 points above the button: on a card 200 high the button starts at 136 and the formula
    // runs from 40 to 128. The lower limit of 0 keeps a very low card from giving a negative
    // height.
    latexLabel->setFrame(Rect{{16, 40}, {area.width() - 32, std::max(0.0, buttonTop - 48)}});
    button->setFrame(Rect{{16, buttonTop}, {area.width() - 32, 48}});
}

void EquationCardView::setSolving(bool solving) {
    // Disabling blocks further taps and also brings in the paler title and background set for that
    // state in didInit.
    button->setEnabled(!solving);
    button->setTitle(localized(solving ? "Solving..." : "Solve"), normalState);
    // Lays out the button at once, because the spinner is placed by the title's frame, which must
    // already fit the new text.
    button->layoutIfNeeded();
    // Walks a copy, as removing a subview changes the button's own list during the loop.
    for (const auto& subview : std::vector<std::shared_ptr<View>>(button->subviews())) {
        if (subview->tag() == loadingIndicatorTag) {
            subview->removeFromSuperview();
        }
    }
    if (!solving) {
        return;
    }
    auto indicator = make<ActivityIndicatorView>();
    indicator->setTag(loadingIndicatorTag);
    indicator->setColor(button->titleColor(disabledState));
    const Rect title = button->titleLabel()->frame();
    // Puts the spinner's centre 16 points right of the title: a title ending at 180 gives a
    // spinner from 186 to 206, centred in the button's height.
    indicator->setFrame(
        Rect{{title.maxX() + 16 - 10, button->bounds().height() / 2 - 10}, {20, 20}});
    button->addSubview(indicator);
    indicator->startAnimating();
}

} // namespace velmora
