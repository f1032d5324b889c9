#include "system/ui/Screen.hpp"

#include <cstdlib>

namespace sys::ui {
namespace {

double configuredScale() {
    const char* configured = std::getenv("VELMORA_SCREEN_SCALE");
    if (!configured) {
        return 3;
    }
    char* end = nullptr;
    const double scale = std::strtod(configured, &end);
    return end != configured && *end == '\0' && scale > 0 ? scale : 3;
}

} // namespace

Screen& Screen::main() {
    static Screen screen;
    return screen;
}

Screen::Screen()
    : scale_(configuredScale()) {}

} // namespace sys::ui
