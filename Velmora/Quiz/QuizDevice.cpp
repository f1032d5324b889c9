#include "Velmora/Quiz/QuizDevice.hpp"

#include "platform/device/QeltDevice.hpp"
#include "system/ui/Device.hpp"

namespace velmora::quizdevice {

using sys::ui::Device;
using sys::ui::DeviceOrientation;

bool isPad() {
    return Device::current().userInterfaceIdiom() == sys::ui::UserInterfaceIdiom::pad;
}

bool isLandscape() {
    const auto orientation = Device::current().orientation();
    return orientation == DeviceOrientation::landscapeLeft ||
           orientation == DeviceOrientation::landscapeRight;
}

bool isCompactPhone() {
    return !isPad() && qelt::QeltDevice::current().isIPhone6();
}

bool isSmallPhone() {
    return !isPad() && qelt::QeltDevice::current().isIPhone5();
}

double sideInset() {
    if (!isPad()) {
        return 16;
    }
    return isLandscape() ? 220 : 100;
}

} // namespace velmora::quizdevice
