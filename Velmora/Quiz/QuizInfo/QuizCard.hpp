// The look the quiz tab's rows share: clear rows without selection style, white cards with
// rounded corners that dim while pressed, and text styles by font, size and colour.
#pragma once

#include "Velmora/Shared/TextStyle.hpp"
#include "system/ui/TableViewCell.hpp"

#include <memory>

namespace velmora {

/// Clear backgrounds and no selection style.
void styleQuizRow(sys::ui::TableViewCell& cell);
/// A white card with corners of radius 12, clipping its content.
std::shared_ptr<sys::ui::View> makeQuizCard();
/// A row's card while a finger is on it: dimmed to 80 %, at once; the card alone shows it.
void showQuizCardPressed(sys::ui::View& card, bool pressed);
/// A text style of the font, size and colour.
TextAttributesStyle quizText(const char* font, double size, sys::ui::Color color,
                             sys::ui::TextAlignment alignment = sys::ui::TextAlignment::left);

} // namespace velmora
