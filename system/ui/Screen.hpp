// Stands for the platform's main screen: its scale in pixels per point. The scale comes from
// the setting VELMORA_SCREEN_SCALE (an environment variable), 3 when unset; tests set it.
#pragma once

#include <atomic>

namespace sys::ui {

class Screen {
public:
    static Screen& main();

    double scale() const { return scale_.load(); }
    double nativeScale() const { return scale_.load(); }
    void setScale(double scale) { scale_.store(scale); }

private:
    Screen();

    std::atomic<double> scale_;
};

} // namespace sys::ui
