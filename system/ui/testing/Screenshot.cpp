/*
 * Blends a picture over a solid colour and writes pictures to disk as PNG. Saving a view renders
 * it, blends the result over black and hands it to the file writer, which fills a neighbouring
 * partial file first and then renames it into place.
 */
#include "system/ui/testing/Screenshot.hpp"

#include "system/ui/graphics/ImageCodec.hpp"
#include "system/ui/graphics/ViewRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace sys::ui::testing {

Image opaque(const Image& picture) {
    return over(picture, Color::black());
}

Image over(const Image& picture, const Color& behind) {
    const Color::Components components = behind.rgba();
    const auto byte = [](double component) {
        return static_cast<unsigned>(std::lround(std::clamp(component, 0.0, 1.0) * 255));
    };
    const unsigned backdrop[3] = {byte(components.red), byte(components.green),
                                  byte(components.blue)};
    const auto pixels = picture.pixels();
    std::vector<std::uint8_t> shown(pixels.begin(), pixels.end());
    for (std::size_t at = 0; at < shown.size(); at += 4) {
        const unsigned alpha = shown[at + 3];
        for (std::size_t channel = 0; channel < 3; ++channel) {
            // Weights the stored colour by alpha and the backdrop by the rest; adding 127 rounds
            // to nearest instead of down. A channel of 200 at alpha 128 over black gives (25600 +
            // 127) / 255 = 100.
            shown[at + channel] = static_cast<std::uint8_t>(
                (shown[at + channel] * alpha + backdrop[channel] * (255 - alpha) + 127) / 255);
        }
        shown[at + 3] = 255;
    }
    return Image(picture.size(), picture.scale(), picture.imageOrientation(), shown);
}

void saveScreenshot(View& view, const std::filesystem::path& path, double scale) {
    savePicture(opaque(render(view, scale)), path);
}

void savePicture(const Image& picture, const std::filesystem::path& path) {
    const std::vector<std::uint8_t> png = ImageCodec::pngData(picture);
    std::filesystem::path partial = path;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()),
                  static_cast<std::streamsize>(png.size()));
        // Closing flushes the buffered bytes, so the check below also sees a write that fails only
        // at the end.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            throw ScreenshotError("cannot write the screenshot " + path.string());
        }
    }
    // The target path is touched only here, after a complete write, so a failed write leaves an
    // earlier picture there as it was.
    std::error_code error;
    std::filesystem::rename(partial, path, error);
    if (error) {
        std::filesystem::remove(partial, error);
        throw ScreenshotError("cannot write the screenshot " + path.string());
    }
}

} // namespace sys::ui::testing
