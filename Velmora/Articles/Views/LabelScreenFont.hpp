// The label properties that interface files set per screen class: `fontIPhone4` gives the label
// its font at another size on screens at most 480 points high, `fontIPhone5` on screens exactly
// 568 points high; on every other screen the setters leave the font alone. Each getter reads the
// current font's point size.
#pragma once

#include "Velmora/Shared/VLScreen.hpp"
#include "system/ui/Label.hpp"

namespace velmora {

double fontIPhone4(const sys::ui::Label& label);
void setFontIPhone4(sys::ui::Label& label, double pointSize,
                    const VLScreen& screen = VLScreen::current());

double fontIPhone5(const sys::ui::Label& label);
void setFontIPhone5(sys::ui::Label& label, double pointSize,
                    const VLScreen& screen = VLScreen::current());

} // namespace velmora
