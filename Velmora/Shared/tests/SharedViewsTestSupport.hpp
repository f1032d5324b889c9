// Helpers of the shared views' tests: which corners a rounding mask rounds, and taking a checked
// picture of a screen.
#pragma once

#include "system/ui/View.hpp"

namespace velmora::testing {

// The `sys::ui::CornerMask` bits of the corners the view's mask path does not reach; 0 without a
// shape mask.
unsigned roundedCorners(const sys::ui::View& view);

// Saves the picture of a view shown on no screen of its own (a button, a card) when
// VELMORA_SCREENSHOT_DIR names a folder.
void saveViewPicture(sys::ui::View& view, const char* name);

// Takes the picture of `view` (saved when VELMORA_SCREENSHOT_DIR names a folder) and fails the
// test on what a person would notice in it.
void savePicture(sys::ui::View& view, const char* name);

} // namespace velmora::testing
