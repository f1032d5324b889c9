/*
 * Picks the reader for encoded picture data by its leading bytes, and turns images back into PNG
 * or JPEG data. Both writers are handed an image whose orientation is already drawn into its
 * pixels, because the JPEG writer copies the stored rows as they lie.
 */
#include "system/ui/graphics/ImageCodec.hpp"

#include "system/ui/graphics/ImageTransforms.hpp"
#include "system/ui/graphics/JpegCodec.hpp"
#include "system/ui/graphics/PngCodec.hpp"

#include <algorithm>
#include <cmath>

namespace sys::ui {

ImageDecodingError::ImageDecodingError(Reason reason, const std::string& detail)
    : std::runtime_error("cannot decode the image: " + detail)
    , reason_(reason) {}

Image ImageCodec::decode(std::span<const std::uint8_t> data, double scale) {
    if (PngCodec::matches(data)) {
        return PngCodec::decode(data, scale);
    }
    if (JpegCodec::matches(data)) {
        return JpegCodec::decode(data, scale);
    }
    throw ImageDecodingError(ImageDecodingError::Reason::unknownFormat,
                             "the data is neither PNG nor JPEG");
}

std::vector<std::uint8_t> ImageCodec::pngData(const Image& image) {
    if (!image.hasPixels()) {
        return {};
    }
    return PngCodec::encode(orientationFixed(image));
}

std::vector<std::uint8_t> ImageCodec::jpegData(const Image& image, double quality) {
    if (!image.hasPixels()) {
        return {};
    }
    // Quality 0.856 becomes level 86, and 0 is raised to 1, the lowest level `JpegCodec::encode`
    // takes.
    const int level = static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
    return JpegCodec::encode(orientationFixed(image), std::max(level, 1));
}

} // namespace sys::ui
