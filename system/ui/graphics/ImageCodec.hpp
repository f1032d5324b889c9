// Stands for the platform's image data readers and writers: PNG and JPEG decoding (JPEG with its
// EXIF orientation) and encoding.
#pragma once

#include "system/ui/Image.hpp"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace sys::ui {

// Why data could not be decoded.
class ImageDecodingError : public std::runtime_error {
public:
    enum class Reason {
        unknownFormat, // neither PNG nor JPEG
        malformed,     // the format's rules are broken
        truncated,     // the data ends before the picture does
        tooLarge,      // more pixels than `ImageCodec::maximumPixels`
        unsupported,   // a valid file of a kind this reader does not handle (CMYK JPEG)
    };

    ImageDecodingError(Reason reason, const std::string& detail);
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

class ImageCodec {
public:
    // The largest picture decoded: 64 megapixels (256 MB of RGBA), above any phone camera's
    // photo. Larger pictures are refused from their header, before any pixel memory is taken.
    static constexpr std::uint64_t maximumPixels = 64'000'000;

    // Decodes PNG or JPEG data (told apart by their signatures) into an image at `scale`. A JPEG
    // keeps its pixels as stored and takes the orientation its EXIF data names, so it shows
    // upright. Throws `ImageDecodingError`.
    static Image decode(std::span<const std::uint8_t> data, double scale = 1);

    // PNG data of the image as shown (its orientation drawn in), with its alpha; empty for an
    // image without pixels.
    static std::vector<std::uint8_t> pngData(const Image& image);
    // JPEG data of the image as shown, at `quality` from 0 to 1; JPEG has no alpha, so the
    // picture is composed over black. Empty for an image without pixels.
    static std::vector<std::uint8_t> jpegData(const Image& image, double quality);
};

} // namespace sys::ui
