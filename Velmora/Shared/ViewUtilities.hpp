// Small helpers screens share: pinning a view to its superview's edges and turning an HTML text
// into a styled text for labels.
#pragma once

#include "system/ui/AttributedString.hpp"
#include "system/ui/View.hpp"

#include <optional>
#include <string_view>

namespace velmora {

// Adds to the view's superview four constraints that pin the view's left, right, top and
// bottom to the superview's, each plus its inset as given. The view must have a superview.
void pinToSuperview(sys::ui::View& view, const sys::ui::EdgeInsets& insets = {});

// The text read as an HTML document: entities decoded, tags dropped.
std::optional<sys::ui::AttributedString> htmlAttributedString(std::string_view text);

} // namespace velmora
