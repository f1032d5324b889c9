// Typing into text fields and text views as the keyboard does: the view becomes first
// responder, then each character is inserted on its own, so delegates see every change.
#pragma once

#include "system/ui/View.hpp"

#include <string_view>

namespace sys::ui::testing {

// Types `text` into a text field or text view; false when the view is neither or refuses to
// become first responder.
bool typeText(View& view, std::string_view text);

// Presses the return key of a text field; false for any other view.
bool pressReturn(View& view);

} // namespace sys::ui::testing
