// A layer's shadow given as a design tool states it: colour, alpha, offset, blur and spread.
#pragma once

#include "system/ui/Layer.hpp"

namespace velmora {

// The shadow's radius is half the blur; a spread other than 0 widens the shadow path by it on
// every side.
void applyShadow(sys::ui::Layer& layer, const sys::ui::Color& color, double alpha, double x,
                 double y, double blur, double spread);

} // namespace velmora
