// A JPEG decoded with plain libjpeg code as an expert writes it for the job the app's decoder
// does: RGBA rows (alpha 255), the pixels an `Image` holds, the other settings left at their
// defaults; 16 rows a call, into the kind of buffer an `Image` keeps, which is not zeroed first
// and for a photo is mapped on a 2 MiB boundary with huge-page advice.
#pragma once

#include "system/ui/ImagePixels.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <jpeglib.h>
#include <vector>

namespace bench {

struct DirectPicture {
    sys::ui::ImagePixels pixels;
    int width = 0;
    int height = 0;
};

inline DirectPicture decodeJpegDirectly(const std::vector<std::uint8_t>& data) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    const std::size_t stride = std::size_t{info.output_width} * 4;
    DirectPicture picture{sys::ui::ImagePixels(stride * info.output_height),
                          static_cast<int>(info.output_width),
                          static_cast<int>(info.output_height)};
    constexpr JDIMENSION batch = 16;
    JSAMPROW rows[batch];
    while (info.output_scanline < info.output_height) {
        const JDIMENSION first = info.output_scanline;
        const JDIMENSION count = std::min(batch, info.output_height - first);
        for (JDIMENSION i = 0; i < count; ++i) {
            rows[i] = picture.pixels.data() + (first + i) * stride;
        }
        jpeg_read_scanlines(&info, rows, count);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return picture;
}

} // namespace bench
