// A message of the capture screens: a dark rounded box with one text, 58 points above the
// screen's banner space, removed after its time. (A plain local view until the shared snackbar
// is there.)
#pragma once

#include "system/ui/View.hpp"

#include <chrono>
#include <memory>
#include <string>

namespace velmora {

class CaptureSnackbar {
public:
    static constexpr const char* identifier = "capture.snackbar";
    static constexpr std::chrono::milliseconds duration{4500};
    static constexpr double bottomInset = 58;

    // Shows `text` in `host`, its bottom 58 points above the top of `above`, for 4500 ms.
    static void show(const std::shared_ptr<sys::ui::View>& host,
                     const std::shared_ptr<sys::ui::View>& above, const std::string& text);
};

} // namespace velmora
