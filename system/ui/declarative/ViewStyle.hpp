// The look a hosting controller gives the views it builds where building and laying out must
// agree: the font of a value, the backgrounds of lists and the metrics of their rows, and the room
// a label link keeps for its chevron.
#pragma once

#include "system/ui/Font.hpp"
#include "system/ui/TableView.hpp"
#include "system/ui/declarative/ViewValue.hpp"
#include "system/ui/geometry/Color.hpp"

#include <algorithm>

namespace sys::ui::declarative {

inline constexpr double rowHeight = 44; // the least height of a list row, and a control's height
inline constexpr double rowInset = 16;

// The room above a section's rows: a titled header's, or for a section without a title only the
// gap the platform keeps between grouped sections.
inline double sectionHeaderHeight(const ViewValue& section) {
    return section.string().empty() ? TableView::groupedUntitledSupplementaryHeight
                                    : TableView::groupedTitledSupplementaryHeight;
}

inline Font fontOf(const ViewValue& value, const Font& fallback = Font::systemFont(17)) {
    return value.fontValue().value_or(fallback);
}

// The background of a list, or of a form (`kind`), and of the sections in it.
inline Color listBackground(ViewValue::Kind kind) {
    return kind == ViewValue::Kind::form
               ? Color::dynamic(Color::sRGB(0.95, 0.95, 0.97, 1), Color::sRGB(0, 0, 0, 1))
               : Color::dynamic(Color::white(), Color::sRGB(0.11, 0.11, 0.12, 1));
}

// The background of a screen that is no list or form: white, or black in the dark, as the
// platform gives every hosted screen, so no part of the screen is left undrawn.
inline Color screenBackground() {
    return Color::dynamic(Color::white(), Color::black());
}

// The card under a form section's rows: white, or dark grey in the dark.
inline Color cardBackground() {
    return Color::dynamic(Color::white(), Color::sRGB(0.11, 0.11, 0.12, 1));
}

inline constexpr double cardCornerRadius = 10;

// How far a row's content (and a section's header) stands in from the list's side: a form's card
// stands `rowInset` in and its rows `rowInset` more.
inline double textInset(bool onCard) {
    return onCard ? 2 * rowInset : rowInset;
}

// The height of a list row around content `height` high: 11 points above and below, and at
// least `rowHeight`.
inline double listRowHeight(double height) {
    return std::max(rowHeight, height + 22);
}

// The width a label link keeps at its trailing edge for its chevron, with the gap before it; no
// other view keeps any.
inline double chevronRoom(const ViewValue& value) {
    return value.kind() == ViewValue::Kind::navigationLink ? 20 : 0;
}

} // namespace sys::ui::declarative
