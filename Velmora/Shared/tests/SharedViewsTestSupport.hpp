// Helpers of the shared views' tests: which corners a rounding mask rounds, and taking a checked
// picture of a screen.
#pragma once

#include "system/ui/View.hpp"

namespace velmora::testing {

// The `sys::ui::CornerMask` bits of the corners the view's mask path does not reach; 0 without a
// shape mask.
unsigned roundedCorners(const sys::ui::View& view);

// Takes the picture of a view shown on no screen of its own (a button, a card) over `behind`,
// the colour of the screen it sits on (saved when VELMORA_SCREENSHOT_DIR names a folder), and
// fails the test on what a person would notice in it.
void saveViewPicture(sys::ui::View& view, const char* name,
                     const sys::ui::Color& behind = sys::ui::Color::white());

// Takes the picture of `view` (saved when VELMORA_SCREENSHOT_DIR names a folder) and fails the
// test on what a person would notice in it.
void savePicture(sys::ui::View& view, const char* name);

} // namespace velmora::testing
