// The colours of \color and \textcolor by name: the CSS colour names a maths app writes, and
// #rgb, #rrggbb or rrggbb in hexadecimal.
#pragma once

#include "system/ui/geometry/Color.hpp"

#include <optional>
#include <string_view>

namespace sys::ui::math {

std::optional<Color> colourNamed(std::string_view name);

} // namespace sys::ui::math
