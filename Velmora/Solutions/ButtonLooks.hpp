// The look the solution rows and the history share on buttons: the app's green state backgrounds.
#pragma once

#include "system/ui/Button.hpp"

namespace velmora {

/// 1 × 1 backgrounds of red 0, green 210, blue 116 at alpha 1 (normal), 0.6 (highlighted) and
/// 0.3 (disabled); the three pictures are made once per process.
void applyStateBackgrounds(sys::ui::Button& button);

} // namespace velmora
