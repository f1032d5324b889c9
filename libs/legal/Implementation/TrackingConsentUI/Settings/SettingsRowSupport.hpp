// What the privacy settings rows share: the height a view fits into for a width, and their
// reuse identifiers.
#pragma once

#include "system/ui/View.hpp"

#include <limits>

namespace torvlegal {

// The height `view` reports for `width` and an unbounded height.
inline double fittedHeight(const sys::ui::View& view, double width) {
    return view.sizeThatFits({width, std::numeric_limits<double>::max()}).height;
}

} // namespace torvlegal
