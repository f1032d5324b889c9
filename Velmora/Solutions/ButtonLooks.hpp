// Looks the solution rows and the history share on buttons: the app's green state backgrounds
// and the spinner beside a button's title while it works.
#pragma once

#include "system/ui/Button.hpp"

namespace velmora {

/// The tag of the spinner a working button shows beside its title.
inline constexpr long buttonSpinnerTag = 9876;

/// 1 × 1 backgrounds of red 0, green 210, blue 116 at alpha 1 (normal), 0.6 (highlighted) and
/// 0.3 (disabled); the three pictures are made once per process.
void applyStateBackgrounds(sys::ui::Button& button);

/// With `loading`, starts a spinner (tag 9876) whose centre is 16 points right of the title,
/// vertically centred, in the disabled title colour; one spinner however often it is called.
/// Without, stops and removes it.
void setButtonLoading(sys::ui::Button& button, bool loading);

} // namespace velmora
