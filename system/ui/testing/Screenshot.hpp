// Screenshots: a view drawn by the renderer and saved as PNG, opaque as a phone's screen is.
#pragma once

#include "system/ui/Image.hpp"
#include "system/ui/View.hpp"

#include <filesystem>
#include <stdexcept>

namespace sys::ui::testing {

class ScreenshotError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The picture as a phone's screen shows it: what was left undrawn is black.
Image opaque(const Image& picture);

// The picture drawn over the opaque colour `behind`: what shows through its undrawn and
// translucent pixels (the corners of a rounded card) is that colour.
Image over(const Image& picture, const Color& behind);

// Writes `picture` to `path` as PNG, replacing the file as a whole. Throws `ScreenshotError`
// when the file cannot be written.
void savePicture(const Image& picture, const std::filesystem::path& path);

// Draws the view at `scale` (the main screen's when 0) and saves it opaque with `savePicture`.
void saveScreenshot(View& view, const std::filesystem::path& path, double scale = 0);

} // namespace sys::ui::testing
