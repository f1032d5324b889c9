/*
 * Sorts a screen into classes by height and scale, and caches the result for the main screen.
 */
#include "Velmora/Shared/VLScreen.hpp"

#include "system/ui/Device.hpp"
#include "system/ui/Screen.hpp"

namespace velmora {

VLScreen VLScreen::facts(double height, double scale, bool iPad) {
    VLScreen screen;
    screen.scale = scale;
    screen.iPad = iPad;
    screen.iPhone4 = height <= 480;
    screen.iPhone5 = height == 568;
    screen.iPhoneX = height == 812;
    screen.iPhoneXS_Max_or_XR = height == 896;
    // Two classes share the height 896, so the scale separates them: 3 is the Max, 2 the XR. The
    // threshold of 2.99 tolerates a scale slightly under 3.
    screen.iPhoneXS_Max = screen.iPhoneXS_Max_or_XR && scale >= 2.99;
    screen.iPhoneXR = screen.iPhoneXS_Max_or_XR && !screen.iPhoneXS_Max;
    screen.iPhoneX_series = screen.iPhoneX || screen.iPhoneXS_Max || screen.iPhoneXR;
    return screen;
}

const VLScreen& VLScreen::current() {
    // Initialized on the first call; later calls return the same object.
    static const VLScreen screen = [] {
        const auto& main = sys::ui::Screen::main();
        return facts(main.bounds().size.height, main.scale(),
                     sys::ui::Device::current().userInterfaceIdiom() ==
                         sys::ui::UserInterfaceIdiom::pad);
    }();
    return screen;
}

} // namespace velmora
