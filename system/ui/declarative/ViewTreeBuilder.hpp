// Turns a screen's view values into views of system_ui: a label, image, symbol, button, switch
// row, text field, link or activity indicator a value, plain views for stacks, lists and sections,
// the kept view of a hosted value,
// with the value's modifiers (font, colours, background, identifier, overlay, disabled state,
// text-field options) applied and the environment objects it places handed down. Frames are the
// layout's job.
#pragma once

#include "system/ui/declarative/Environment.hpp"
#include "system/ui/declarative/HostedViews.hpp"
#include "system/ui/declarative/ViewNode.hpp"
#include "system/ui/declarative/ViewValue.hpp"

#include <functional>
#include <string>

namespace sys::ui::declarative {

// Pushes the screen `body` builds, titled `title`, with the environment at the link that pushes
// it.
using PushScreen = std::function<void(std::function<ViewValue()> body, std::string title,
                                      const Environment& environment)>;

// The views of `value` and everything below it, in `environment`; a navigation link among them
// pushes its destination through `push`, and hosted views come from `hosted`. The nodes point
// into `value`, which must outlive them.
ViewNode buildViewTree(const ViewValue& value, const PushScreen& push,
                       const Environment& environment, HostedViews& hosted);

} // namespace sys::ui::declarative
