#include "system/ui/graphics/JpegCodec.hpp"

#include "system/ui/graphics/ExifOrientation.hpp"
#include "system/ui/graphics/ImageCodec.hpp"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jerror.h>
#include <jpeglib.h>
#include <new>
#include <string>

namespace sys::ui {

namespace {

// The error manager and everything the error path reads: libjpeg reaches it through its
// pointer, so nothing depends on locals surviving the longjmp.
struct ErrorState {
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
    bool truncated = false;
    std::string message;
    ImagePixels pixels;
    std::vector<std::uint8_t> row;
};

void onError(j_common_ptr info) {
    auto* state = reinterpret_cast<ErrorState*>(info->err);
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    state->message = text;
    std::longjmp(state->jump, 1);
}

// Warnings are dropped (many cameras write a few stray bytes), except the end of the data
// before the end of the picture: libjpeg then fills the rest with grey, which would be shown as
// if it were the picture.
void onMessage(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) {
        reinterpret_cast<ErrorState*>(info->err)->truncated = true;
    }
}

ErrorState& prepare(ErrorState& state) {
    jpeg_std_error(&state.manager);
    state.manager.error_exit = onError;
    state.manager.emit_message = onMessage;
    return state;
}

ImageOrientation orientationOf(const jpeg_decompress_struct& info) {
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
        if (marker->marker == JPEG_APP0 + 1) {
            const ImageOrientation orientation =
                exifOrientation(std::span(marker->data, marker->data_length));
            if (orientation != ImageOrientation::up) {
                return orientation;
            }
        }
    }
    return ImageOrientation::up;
}

} // namespace

bool JpegCodec::matches(std::span<const std::uint8_t> data) {
    return data.size() >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff;
}

Image JpegCodec::decode(std::span<const std::uint8_t> data, double scale) {
    using Reason = ImageDecodingError::Reason;
    ErrorState state;
    jpeg_decompress_struct info{};
    info.err = &prepare(state).manager;
    if (setjmp(state.jump)) {
        jpeg_destroy_decompress(&info);
        throw ImageDecodingError(state.truncated ? Reason::truncated : Reason::malformed,
                                 "JPEG: " + state.message);
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xffff);
    jpeg_read_header(&info, TRUE);
    if (state.truncated) {
        jpeg_destroy_decompress(&info);
        throw ImageDecodingError(Reason::truncated, "JPEG: the data ends in the header");
    }
    const std::uint64_t width = info.image_width;
    const std::uint64_t height = info.image_height;
    if (width * height > ImageCodec::maximumPixels) {
        jpeg_destroy_decompress(&info);
        throw ImageDecodingError(Reason::tooLarge, "JPEG of " + std::to_string(width) + "×" +
                                                       std::to_string(height) + " pixels");
    }
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        jpeg_destroy_decompress(&info);
        throw ImageDecodingError(Reason::unsupported, "JPEG: CMYK pictures are not read");
    }
    const ImageOrientation orientation = orientationOf(info);
    // The decoder writes RGBA rows (alpha 255) straight into the image's buffer, which is not
    // zeroed first: every row is written before the image is handed out.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    state.pixels.resize(width * height * 4);
    // Several rows per call, as many as the decoder makes at once.
    constexpr std::size_t batch = 16;
    JSAMPROW rows[batch];
    while (info.output_scanline < info.output_height && !state.truncated) {
        const std::size_t first = info.output_scanline;
        const std::size_t count = std::min<std::size_t>(batch, info.output_height - first);
        for (std::size_t i = 0; i < count; ++i) {
            rows[i] = state.pixels.data() + (first + i) * width * 4;
        }
        jpeg_read_scanlines(&info, rows, static_cast<JDIMENSION>(count));
    }
    if (state.truncated) {
        jpeg_destroy_decompress(&info);
        throw ImageDecodingError(Reason::truncated, "JPEG: the data ends inside the picture");
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    const Size stored{static_cast<double>(width) / scale, static_cast<double>(height) / scale};
    Image shaped(stored, scale, orientation);
    const Size shown = shaped.isTurned() ? Size{stored.height, stored.width} : stored;
    return Image(shown, scale, orientation, std::move(state.pixels));
}

std::vector<std::uint8_t> JpegCodec::encode(const Image& image, int quality) {
    const auto width = static_cast<std::size_t>(image.pixelWidth());
    const auto height = static_cast<std::size_t>(image.pixelHeight());
    ErrorState state;
    jpeg_compress_struct info{};
    info.err = &prepare(state).manager;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(state.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        throw std::bad_alloc();
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    state.row.resize(width * 3);
    const std::uint8_t* pixels = image.pixels().data();
    while (info.next_scanline < info.image_height) {
        const std::uint8_t* source = pixels + std::size_t{info.next_scanline} * width * 4;
        for (std::size_t x = 0; x < width; ++x) {
            const unsigned alpha = source[x * 4 + 3];
            for (std::size_t c = 0; c < 3; ++c) {
                state.row[x * 3 + c] =
                    static_cast<std::uint8_t>((source[x * 4 + c] * alpha + 127) / 255);
            }
        }
        JSAMPROW row = state.row.data();
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

} // namespace sys::ui
