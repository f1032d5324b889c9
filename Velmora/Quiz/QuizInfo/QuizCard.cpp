/*
 * Holds the styling that the quiz tab's rows and the promotion screen share, as plain functions
 * without state.
 */
#include "Velmora/Quiz/QuizInfo/QuizCard.hpp"

namespace velmora {

// The content view has a background of its own, so clearing the cell's alone would not be enough.
void styleQuizRow(sys::ui::TableViewCell& cell) {
    cell.setBackgroundColor(sys::ui::Color::clear());
    cell.contentView()->setBackgroundColor(sys::ui::Color::clear());
    cell.setSelectionStyle(sys::ui::TableViewCellSelectionStyle::none);
}

std::shared_ptr<sys::ui::View> makeQuizCard() {
    auto card = sys::ui::make<sys::ui::View>();
    card->setBackgroundColor(sys::ui::Color::white());
    card->layer()->setCornerRadius(12);
    card->setClipsToBounds(true);
    return card;
}

// Alpha acts on the card's subviews too, so text and pictures dim with it.
void showQuizCardPressed(sys::ui::View& card, bool pressed) {
    card.setAlpha(pressed ? 0.8 : 1);
}

// Kern and line height keep their defaults; callers set them on the returned style.
TextAttributesStyle quizText(const char* font, double size, sys::ui::Color color,
                             sys::ui::TextAlignment alignment) {
    TextAttributesStyle style;
    style.fontName = font;
    style.fontSize = size;
    style.color = color;
    style.alignment = alignment;
    return style;
}

} // namespace velmora
