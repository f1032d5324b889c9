// Screenshots: a view drawn by the renderer and saved as PNG.
#pragma once

#include "system/ui/View.hpp"

#include <filesystem>
#include <stdexcept>

namespace sys::ui::testing {

class ScreenshotError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Draws the view at `scale` (the main screen's when 0) and writes it to `path` as PNG, replacing
// the file as a whole. Throws `ScreenshotError` when the file cannot be written.
void saveScreenshot(View& view, const std::filesystem::path& path, double scale = 0);

} // namespace sys::ui::testing
