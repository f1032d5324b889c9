// A photo as the phone's camera sees it when held upright over the page: the picture on a tall
// 1080 × 2340 frame (a 390 × 844-point screen at 3×), where the capture screen's viewfinder
// looks, on the colour of the photo's paper.
#pragma once

#include "system/foundation/Data.hpp"
#include "system/ui/Image.hpp"

namespace velmora::driving {

// JPEG bytes of the frame with `photo` fitted into the viewfinder's part of it.
sys::Data phoneShot(const sys::ui::Image& photo);

} // namespace velmora::driving
