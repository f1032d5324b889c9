/*
 * Looks a picture up in a bundle by name, trying a PNG file first and an SVG file only when there
 * is no PNG. Both go through one size-limited read and end in a shared image, or in null with the
 * reason logged. A PNG that is there but fails to load ends the search, without a try at the SVG.
 */
#include "system/ui/graphics/NamedImage.hpp"

#include "system/foundation/RegularFile.hpp"
#include "system/ui/ConsoleLog.hpp"
#include "system/ui/graphics/ImageCodec.hpp"
#include "system/ui/graphics/SvgPicture.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace sys::ui {
namespace {

// A picture of the bundle is far smaller than this.
constexpr std::size_t maximumImageFileBytes = 64 * 1024 * 1024;

// The file's bytes; none (the reason logged) when it cannot be read.
std::optional<std::string> pictureFile(const std::string& name, const std::filesystem::path& file) {
    try {
        return readRegularFile(file, maximumImageFileBytes, Links::follow);
    } catch (const FileError& error) {
        consoleLog("Image \"" + name + "\" not loaded: " + error.what());
        return std::nullopt;
    }
}

} // namespace

std::shared_ptr<const Image> imageNamed(const std::string& name, const sys::Bundle& bundle,
                                        double scale) {
    if (const auto file = bundle.urlForResource(name, "png")) {
        const auto bytes = pictureFile(name, *file);
        if (!bytes) {
            return nullptr;
        }
        const std::vector<std::uint8_t> data(bytes->begin(), bytes->end());
        try {
            // The decoder goes by the data's signature, so JPEG data under a png name loads too.
            return std::make_shared<const Image>(ImageCodec::decode(data, scale));
        } catch (const ImageDecodingError& error) {
            consoleLog("Image \"" + name + "\" not loaded: " + error.what());
            return nullptr;
        }
    }
    if (const auto file = bundle.urlForResource(name, "svg")) {
        const auto bytes = pictureFile(name, *file);
        if (!bytes) {
            return nullptr;
        }
        try {
            return std::make_shared<const Image>(drawSvgPicture(*bytes, scale));
        } catch (const SvgPictureError& error) {
            consoleLog("Image \"" + name + "\" not loaded: " + error.what());
            return nullptr;
        }
    }
    // Neither file exists; this is the one null result without a log line.
    return nullptr;
}

} // namespace sys::ui
