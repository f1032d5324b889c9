/*
 * Picks the quiz screens' side inset from the device's idiom and orientation, asked afresh on each
 * call.
 */
#include "Velmora/Quiz/QuizLayout.hpp"

#include "system/ui/Device.hpp"

namespace velmora {

bool isIPad() {
    return sys::ui::Device::current().userInterfaceIdiom() == sys::ui::UserInterfaceIdiom::pad;
}

bool isLandscape() {
    // Any other orientation value counts as not landscape, giving an iPad 100.
    const auto orientation = sys::ui::Device::current().orientation();
    return orientation == sys::ui::DeviceOrientation::landscapeLeft ||
           orientation == sys::ui::DeviceOrientation::landscapeRight;
}

double quizSideInset() {
    if (!isIPad()) {
        return 16;
    }
    return isLandscape() ? 220 : 100;
}

} // namespace velmora
