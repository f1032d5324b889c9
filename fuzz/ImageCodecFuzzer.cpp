// PNG and JPEG bytes (photos, downloaded pictures) → the image; a decoded image must encode as
// PNG and decode again to the same size.
#include "fuzz/FuzzInput.hpp"
#include "system/ui/graphics/ImageCodec.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

// The harness reads pictures of at most a megapixel: a decode's time grows with the size its
// header declares (up to the codec's own limit of 64 megapixels), which a few bytes can make
// large enough to stall every run on time rather than on faults.
constexpr std::uint64_t kMaximumFuzzedPixels = 1024 * 1024;

std::uint32_t bigEndian(const std::uint8_t* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

// The width × height a PNG's header or a JPEG's first frame header declares; 0 when there is
// none to be found (the codec then refuses the data itself).
std::uint64_t declaredPixels(const std::uint8_t* bytes, std::size_t size) {
    static constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G'};
    if (size >= 24 && std::equal(kPngSignature, kPngSignature + 4, bytes)) {
        return std::uint64_t{bigEndian(bytes + 16, 4)} * bigEndian(bytes + 20, 4);
    }
    // JPEG: markers from after the start of image, each with a two-byte length
    for (std::size_t at = 2; at + 9 <= size;) {
        if (bytes[at] != 0xFF) {
            return 0;
        }
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {
            ++at; // a fill byte
            continue;
        }
        const bool isFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (isFrame) {
            return std::uint64_t{bigEndian(bytes + at + 5, 2)} * bigEndian(bytes + at + 7, 2);
        }
        at += 2 + bigEndian(bytes + at + 2, 2);
    }
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (declaredPixels(bytes, size) > kMaximumFuzzedPixels) {
        return 0;
    }
    std::optional<sys::ui::Image> image;
    try {
        image = sys::ui::ImageCodec::decode({bytes, size});
    } catch (const sys::ui::ImageDecodingError&) {
        return 0;
    }
    const auto png = sys::ui::ImageCodec::pngData(*image);
    try {
        const auto again = sys::ui::ImageCodec::decode(png);
        if (again.size() != image->size()) {
            fuzzing::fail("a decoded image written as PNG read back at another size");
        }
    } catch (const sys::ui::ImageDecodingError&) {
        fuzzing::fail("a decoded image was written as PNG its own reader refuses");
    }
    return 0;
}
