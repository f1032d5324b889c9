// PNG and JPEG bytes (photos, downloaded pictures) → the image; a decoded image must encode as
// PNG and decode again to the same size.
#include "fuzz/FuzzInput.hpp"
#include "system/ui/graphics/ImageCodec.hpp"

#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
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
