// Stands for the platform's main screen: its size in points, scale, safe area and the system's
// light or dark style. The scale comes from the setting VELMORA_SCREEN_SCALE (3 when unset); the
// size and safe area from VELMORA_SCREEN ("phone", the default, or "tablet"); tests set them.
#pragma once

#include "system/ui/TraitCollection.hpp"
#include "system/ui/geometry/EdgeInsets.hpp"
#include "system/ui/geometry/Rect.hpp"

#include <atomic>
#include <functional>

namespace sys::ui {

class Screen {
public:
    static Screen& main();

    double scale() const { return scale_.load(); }
    double nativeScale() const { return scale_.load(); }
    void setScale(double scale) { scale_.store(scale); }

    // The screen in points, at the origin.
    Rect bounds() const { return Rect{{0, 0}, size_}; }
    // A new size reaches every window that covered the old one (a rotation, a split screen).
    void setSize(Size size);
    EdgeInsets safeAreaInsets() const { return safeAreaInsets_; }
    void setSafeAreaInsets(EdgeInsets insets) { safeAreaInsets_ = insets; }
    // A phone (390 × 844, safe area 47 top and 34 bottom) or a tablet (820 × 1180, safe area
    // 24 top and 20 bottom); also sets the device's idiom.
    void usePhoneLayout();
    void useTabletLayout();

    // The system's interface style; a change reaches every view of every window.
    UserInterfaceStyle userInterfaceStyle() const { return style_; }
    void setUserInterfaceStyle(UserInterfaceStyle style);

    // The traits the windows start from.
    TraitCollection traitCollection() const;

private:
    Screen();

    std::atomic<double> scale_;
    Size size_;
    EdgeInsets safeAreaInsets_;
    UserInterfaceStyle style_ = UserInterfaceStyle::light;
};

} // namespace sys::ui
