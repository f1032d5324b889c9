// Helpers of the shared views' tests: which corners a rounding mask rounds, and saving a picture
// when VELMORA_SCREENSHOT_DIR names a folder.
#pragma once

#include "system/ui/View.hpp"

namespace velmora::testing {

// The `sys::ui::CornerMask` bits of the corners the view's mask path does not reach; 0 without a
// shape mask.
unsigned roundedCorners(const sys::ui::View& view);

void savePicture(sys::ui::View& view, const char* name);

} // namespace velmora::testing
