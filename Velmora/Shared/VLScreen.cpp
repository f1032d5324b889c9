#include "Velmora/Shared/VLScreen.hpp"

#include "system/ui/Device.hpp"
#include "system/ui/Screen.hpp"

#include <array>
#include <cmath>

namespace velmora {

namespace {

double classifiedHeight(double height, bool iPad) {
    constexpr std::array<double, 4> known{480, 568, 812, 896};
    if (iPad || height <= 480) {
        return height;
    }
    double nearest = known.front();
    for (const double candidate : known) {
        if (std::abs(candidate - height) < std::abs(nearest - height)) {
            nearest = candidate;
        }
    }
    return nearest;
}

} // namespace

VLScreen VLScreen::facts(double height, double scale, bool iPad) {
    const double classified = classifiedHeight(height, iPad);
    VLScreen screen;
    screen.scale = scale;
    screen.iPad = iPad;
    screen.iPhone4 = classified <= 480;
    screen.iPhone5 = classified == 568;
    screen.iPhoneX = classified == 812;
    screen.iPhoneXS_Max_or_XR = classified == 896;
    screen.iPhoneXS_Max = screen.iPhoneXS_Max_or_XR && scale >= 2.99;
    screen.iPhoneXR = screen.iPhoneXS_Max_or_XR && !screen.iPhoneXS_Max;
    screen.iPhoneX_series = screen.iPhoneX || screen.iPhoneXS_Max || screen.iPhoneXR;
    return screen;
}

const VLScreen& VLScreen::current() {
    static const VLScreen screen = [] {
        const auto& main = sys::ui::Screen::main();
        return facts(main.bounds().size.height, main.scale(),
                     sys::ui::Device::current().userInterfaceIdiom() ==
                         sys::ui::UserInterfaceIdiom::pad);
    }();
    return screen;
}

} // namespace velmora
