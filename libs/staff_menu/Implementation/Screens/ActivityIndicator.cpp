#include "libs/staff_menu/Implementation/Screens/ActivityIndicator.hpp"

namespace secretmenu {

namespace ui = sys::ui::declarative;

ui::ViewValue ActivityIndicator::body() const {
    // A stopped indicator hides itself: it takes no room and draws nothing.
    return isAnimating ? ui::ViewValue::progressView() : ui::ViewValue::spacer();
}

} // namespace secretmenu
