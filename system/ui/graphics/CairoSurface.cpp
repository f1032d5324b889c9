#include "system/ui/graphics/CairoSurface.hpp"

#include "system/runtime/Fatal.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <new>

namespace sys::ui {

namespace {

// The pixel loops below are built twice on x86-64, for AVX2 and for the baseline, and the one
// the processor runs is picked when the program loads: with AVX2 the compiler moves the bytes
// of eight pixels at once with one shuffle, where the baseline needs shifts and masks. A
// ThreadSanitizer build keeps the baseline only: the picking runs before its runtime is set up.
#if defined(__x86_64__) && !__has_feature(thread_sanitizer)
#define VELMORA_PIXEL_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define VELMORA_PIXEL_LOOP
#endif

std::size_t byteCount(int width, int height) {
    return static_cast<std::size_t>(std::max(width, 0)) *
           static_cast<std::size_t>(std::max(height, 0)) * 4;
}

// Turns `count` native-endian ARGB words into R, G, B, A bytes in place (colours left as they
// are) and answers whether any of them is neither opaque nor clear.
VELMORA_PIXEL_LOOP bool swapToRgba(std::uint32_t* words, std::size_t count) {
    std::uint32_t translucent = 0;
    for (std::size_t x = 0; x < count; ++x) {
        const std::uint32_t word = words[x];
        // Alpha and green stay where they are; red and blue trade places.
        words[x] = (word & 0xff00ff00u) | (std::rotl(word, 16) & 0x00ff00ffu);
        // Zero for an alpha of 0 or 255 (adding one to 255 carries out of the word).
        translucent |= (word + 0x01000000u) & 0xfe000000u;
    }
    return translucent != 0;
}

// ceil(2^24 / a): multiplying by it and shifting right by 24 divides any number below 2^16
// by `a` exactly (the rounding error times the largest such number stays below 2^24).
constexpr std::array<std::uint32_t, 256> reciprocals = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t a = 1; a < 256; ++a) {
        table[a] = ((1u << 24) + a - 1) / a;
    }
    return table;
}();

// Divides the colours of the pixels neither opaque nor clear by their alpha, rounding to the
// nearest: (c × 255 + a / 2) / a.
void unpremultiply(std::uint8_t* bytes, std::size_t count) {
    for (std::uint8_t* p = bytes; p != bytes + count * 4; p += 4) {
        const std::uint32_t a = p[3];
        if (a != 255 && a != 0) {
            const std::uint64_t reciprocal = reciprocals[a];
            for (int c = 0; c < 3; ++c) {
                const std::uint64_t scaled = p[c] * 255u + a / 2;
                p[c] = static_cast<std::uint8_t>(scaled * reciprocal >> 24);
            }
        }
    }
}

// Writes `count` straight R, G, B, A pixels as premultiplied native-endian ARGB words.
VELMORA_PIXEL_LOOP void premultiplyToArgb(const std::uint8_t* source, std::uint32_t* words,
                                          std::size_t count) {
    for (std::size_t x = 0; x < count; ++x, source += 4) {
        const std::uint32_t a = source[3];
        const auto premultiply = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        words[x] = a << 24 | premultiply(source[0]) << 16 | premultiply(source[1]) << 8 |
                   premultiply(source[2]);
    }
}

} // namespace

CairoSurface::CairoSurface(int width, int height, Start start)
    : CairoSurface(width, height,
                   start == Start::transparent ? ImagePixels(byteCount(width, height), 0)
                                               : ImagePixels(byteCount(width, height))) {}

CairoSurface::CairoSurface(const Image& image)
    // Every pixel is written below, so the buffer is not cleared first.
    : CairoSurface(image.pixelWidth(), image.pixelHeight(),
                   ImagePixels(byteCount(image.pixelWidth(), image.pixelHeight()))) {
    const auto w = static_cast<std::size_t>(width());
    const auto h = static_cast<std::size_t>(height());
    if (image.pixels().size() != w * h * 4) {
        sys::fatal("an image's pixels do not match its size and scale");
    }
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface_));
    const std::uint8_t* source = image.pixels().data();
    for (std::size_t y = 0; y < h; ++y) {
        premultiplyToArgb(source + y * w * 4, reinterpret_cast<std::uint32_t*>(data + y * stride),
                          w);
    }
    cairo_surface_mark_dirty(surface_);
}

CairoSurface::CairoSurface(int width, int height, ImagePixels buffer)
    : buffer_(std::move(buffer))
    , surface_(cairo_image_surface_create_for_data(buffer_.data(), CAIRO_FORMAT_ARGB32, width,
                                                   height, width * 4)) {
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface_);
        throw std::bad_alloc();
    }
}

CairoSurface::~CairoSurface() {
    cairo_surface_destroy(surface_);
}

int CairoSurface::width() const {
    return cairo_image_surface_get_width(surface_);
}

int CairoSurface::height() const {
    return cairo_image_surface_get_height(surface_);
}

ImagePixels CairoSurface::takePixels() {
    cairo_surface_flush(surface_);
    // A row at a time, while it is in the cache: every word becomes straight R, G, B, A bytes
    // in place, and only rows that hold pixels neither opaque nor clear pay for the division.
    const auto w = static_cast<std::size_t>(width());
    const auto h = static_cast<std::size_t>(height());
    for (std::size_t y = 0; y < h; ++y) {
        std::uint8_t* row = buffer_.data() + y * w * 4;
        if (swapToRgba(reinterpret_cast<std::uint32_t*>(row), w)) {
            unpremultiply(row, w);
        }
    }
    cairo_surface_finish(surface_);
    return std::move(buffer_);
}

} // namespace sys::ui
