/*
 * Shows one centred line of text on a dark ground: the label is made when the view loads and
 * placed at each layout from the safe area.
 */
#include "Velmora/Neighbours/PlaceholderScreen.hpp"

#include "Velmora/Shared/SafeArea.hpp"

namespace velmora {

PlaceholderScreen::PlaceholderScreen(std::string standsFor)
    : standsFor_(std::move(standsFor)) {}

void PlaceholderScreen::viewDidLoad() {
    view()->setBackgroundColor(sys::ui::Color::sRGB(0.08, 0.09, 0.13, 1));
    label_ = sys::ui::make<sys::ui::Label>();
    label_->setText(standsFor_);
    label_->setTextColor(sys::ui::Color::sRGB(1, 1, 1, 0.7));
    label_->setFont(sys::ui::Font::systemFont(17, sys::ui::FontWeight::medium));
    label_->setTextAlignment(sys::ui::TextAlignment::center);
    label_->setNumberOfLines(0);
    view()->addSubview(label_);
}

void PlaceholderScreen::viewWillLayoutSubviews() {
    const sys::ui::Rect area = safeArea(*view());
    // For a safe area of 375 by 667 at the origin this gives x 16, y 273.5, width 343 and height
    // 48, so the label ends 12 above the middle.
    label_->setFrame({{area.minX() + 16, area.midY() - 60}, {area.size.width - 32, 48}});
}

} // namespace velmora
