// What a direct Cairo drawing does to end in the pixels an `Image` holds, as `render` answers
// them: Cairo's premultiplied native-endian ARGB words become straight R, G, B, A bytes in place.
#pragma once

#include <cairo.h>
#include <cstddef>
#include <cstdint>

namespace bench {

// Swaps red and blue in a row of words, answering whether any pixel is translucent. Built for
// AVX2 as well where the processor has it.
#if defined(__x86_64__)
__attribute__((target_clones("avx2", "default")))
#endif
inline bool
swapRow(std::uint32_t* words, int width) {
    std::uint32_t translucent = 0;
    for (int x = 0; x < width; ++x) {
        const std::uint32_t word = words[x];
        words[x] = (word & 0xff00ff00u) | ((word >> 16) & 0xffu) | ((word & 0xffu) << 16);
        const std::uint32_t alpha = word >> 24;
        translucent |= static_cast<std::uint32_t>(alpha != 0 && alpha != 255);
    }
    return translucent != 0;
}

// One pass over each row swaps red and blue; only rows with translucent pixels pay a second
// that divides their colours by alpha.
inline void toStraightRgba(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < cairo_image_surface_get_height(surface); ++y) {
        unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
        if (!swapRow(reinterpret_cast<std::uint32_t*>(row), width)) {
            continue;
        }
        for (unsigned char* p = row; p != row + static_cast<std::ptrdiff_t>(width) * 4; p += 4) {
            const unsigned alpha = p[3];
            if (alpha != 0 && alpha != 255) {
                for (int c = 0; c < 3; ++c) {
                    p[c] = static_cast<unsigned char>((p[c] * 255u + alpha / 2) / alpha);
                }
            }
        }
    }
    cairo_surface_mark_dirty(surface);
}

} // namespace bench
