/*
 * Holds the one screen's size, scale, safe area and style, and passes changes on to the windows.
 * The environment is read once, when the screen is first used; a phone or tablet layout then sets
 * size, insets and the device's idiom together. Windows take their starting traits from here,
 * built afresh from the style, idiom and scale.
 */
#include "system/ui/Screen.hpp"

#include "system/ui/Application.hpp"
#include "system/ui/Device.hpp"
#include "system/ui/Window.hpp"

#include <cstdlib>
#include <string_view>

namespace sys::ui {
namespace {

double configuredScale() {
    const char* configured = std::getenv("VELMORA_SCREEN_SCALE");
    if (!configured) {
        return 3;
    }
    char* end = nullptr;
    const double scale = std::strtod(configured, &end);
    // The whole text must be a number above zero: "2" gives 2, while "2x", an empty value or "-1"
    // falls back to 3.
    return end != configured && *end == '\0' && scale > 0 ? scale : 3;
}

bool configuredTablet() {
    const char* configured = std::getenv("VELMORA_SCREEN");
    return configured && std::string_view(configured) == "tablet";
}

} // namespace

Screen& Screen::main() {
    static Screen screen;
    return screen;
}

Screen::Screen()
    : scale_(configuredScale()) {
    if (configuredTablet()) {
        useTabletLayout();
    } else {
        usePhoneLayout();
    }
}

void Screen::setSize(Size size) {
    const Size old = size_;
    // Stored before the windows are told, so `bounds` already gives the new size during their
    // transition.
    size_ = size;
    for (const auto& window : Application::shared().windows()) {
        // Only windows of exactly the old size follow: turning 390 by 844 into 844 by 390 leaves a
        // 320 by 480 window as it is.
        if (window->frame().size == old) {
            window->transitionToSize(size);
        }
    }
}

void Screen::usePhoneLayout() {
    setSize({390, 844});
    safeAreaInsets_ = {47, 0, 34, 0};
    Device::current().setUserInterfaceIdiom(UserInterfaceIdiom::phone);
}

void Screen::useTabletLayout() {
    setSize({820, 1180});
    safeAreaInsets_ = {24, 0, 20, 0};
    Device::current().setUserInterfaceIdiom(UserInterfaceIdiom::pad);
}

void Screen::setUserInterfaceStyle(UserInterfaceStyle style) {
    style_ = style;
    Application::shared().updateTraitsOfWindows();
}

TraitCollection Screen::traitCollection() const {
    TraitCollection traits;
    traits.userInterfaceStyle = style_;
    traits.userInterfaceIdiom = Device::current().userInterfaceIdiom();
    // Size classes follow the idiom, not the size, so `setSize` alone does not change them.
    const bool pad = traits.userInterfaceIdiom == UserInterfaceIdiom::pad;
    traits.horizontalSizeClass =
        pad ? UserInterfaceSizeClass::regular : UserInterfaceSizeClass::compact;
    traits.verticalSizeClass = UserInterfaceSizeClass::regular;
    traits.displayScale = scale();
    return traits;
}

} // namespace sys::ui
