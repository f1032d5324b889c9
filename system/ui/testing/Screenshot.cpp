#include "system/ui/testing/Screenshot.hpp"

#include "system/ui/graphics/ImageCodec.hpp"
#include "system/ui/graphics/ViewRenderer.hpp"

#include <fstream>

namespace sys::ui::testing {

void saveScreenshot(View& view, const std::filesystem::path& path, double scale) {
    const std::vector<std::uint8_t> png = ImageCodec::pngData(render(view, scale));
    std::filesystem::path partial = path;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()),
                  static_cast<std::streamsize>(png.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            throw ScreenshotError("cannot write the screenshot " + path.string());
        }
    }
    std::error_code error;
    std::filesystem::rename(partial, path, error);
    if (error) {
        std::filesystem::remove(partial, error);
        throw ScreenshotError("cannot write the screenshot " + path.string());
    }
}

} // namespace sys::ui::testing
