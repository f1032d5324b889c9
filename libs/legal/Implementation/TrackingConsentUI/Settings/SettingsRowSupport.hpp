// What the privacy settings rows share: the height a view fits into for a width, and the room
// right of their switches that stands every row's switch in one column.
#pragma once

#include "libs/legal/Interface/TrackingConsentStyle.hpp"
#include "system/ui/View.hpp"

#include <limits>

namespace torvlegal {

// The height `view` reports for `width` and an unbounded height.
inline double fittedHeight(const sys::ui::View& view, double width) {
    return view.sizeThatFits({width, std::numeric_limits<double>::max()}).height;
}

// The room between a row's switch and the row's right edge. A category row has its chevron
// button there (its intrinsic width `chevronWidth` and 2 more, flush with the edge) after a gap
// of 25; the other rows keep the same room free, so that every switch of the table ends on one
// line and every text column ends 25 before its switch.
inline double switchTrailingRoom(double chevronWidth) {
    return chevronWidth + 2 + 25;
}

// The same room for a row without a chevron of its own: measured on a button dressed as the
// style dresses a category row's chevron.
double switchTrailingRoom(const TrackingConsentStyle& style);

} // namespace torvlegal
