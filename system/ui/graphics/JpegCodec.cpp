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

// A progressive picture is refined over scans, and each scan walks every block of the picture:
// a few bytes of data can declare thousands of them. Encoders write about ten; more are refused,
// as libjpeg-turbo advises for pictures from outside.
constexpr int maximumScans = 100; // named in `onProgress`'s message

// The error manager, the progress monitor and everything the error path reads: libjpeg reaches
// them through its pointers, so nothing depends on locals surviving the longjmp.
struct ErrorState {
    jpeg_error_mgr manager{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    ImageDecodingError::Reason reason = ImageDecodingError::Reason::malformed;
    bool endOfData = false; // the data ran out; libjpeg went on with an end marker of its own
    unsigned scannedComponents = 0; // bit c: component c took part in a scan
    std::string message;
    ImagePixels pixels;
    std::vector<std::uint8_t> row;
};

ErrorState& stateOf(j_common_ptr info) {
    return *reinterpret_cast<ErrorState*>(info->err);
}

[[noreturn]] void fail(j_common_ptr info, ImageDecodingError::Reason reason, const char* message) {
    ErrorState& state = stateOf(info);
    state.reason = reason;
    state.message = message;
    std::longjmp(state.jump, 1);
}

void onError(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    // An error after the data ran out comes from reading past its end.
    fail(info,
         stateOf(info).endOfData ? ImageDecodingError::Reason::truncated
                                 : ImageDecodingError::Reason::malformed,
         text);
}

// Most warnings are dropped (many cameras write a few stray bytes between segments). The end of
// the data is noted: when the picture was complete by then, only its end marker was missing, and
// it is shown. A scan whose data stops before its last block, or a progression that refines what
// was never sent, stops the decoding: libjpeg would fill the rest with grey and spend the whole
// picture's work on a few bytes that declare a large one.
void onMessage(j_common_ptr info, int level) {
    if (level >= 0) {
        return;
    }
    ErrorState& state = stateOf(info);
    switch (info->err->msg_code) {
    case JWRN_JPEG_EOF:
        state.endOfData = true;
        // The arithmetic decoder fills missing data with zeros without a word: such a picture
        // is refused where its data ends.
        if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->arith_code) {
            fail(info, ImageDecodingError::Reason::truncated, "the data ends inside a scan");
        }
        break;
    case JWRN_HIT_MARKER:
        if (state.endOfData) {
            fail(info, ImageDecodingError::Reason::truncated, "the data ends inside a scan");
        }
        fail(info, ImageDecodingError::Reason::malformed, "a scan's data stops early");
    case JWRN_BOGUS_PROGRESSION:
        fail(info, ImageDecodingError::Reason::malformed, "the scans refine unsent data");
    default:
        break;
    }
}

// Called between steps of reading the scans: counts the scans and notes their components.
void onProgress(j_common_ptr common) {
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    if (info->input_scan_number > maximumScans) {
        fail(common, ImageDecodingError::Reason::unsupported, "more than 100 scans");
    }
    for (int i = 0; i < info->comps_in_scan; ++i) {
        stateOf(common).scannedComponents |= 1u << info->cur_comp_info[i]->component_index;
    }
}

ErrorState& prepare(ErrorState& state) {
    jpeg_std_error(&state.manager);
    state.manager.error_exit = onError;
    state.manager.emit_message = onMessage;
    state.progress.progress_monitor = onProgress;
    return state;
}

// Whether every part of the picture arrived: a single scan did when all its rows were read;
// in a progressive picture every coefficient was refined to its last bit, and in a sequential
// one of several scans every component had its scan.
bool isComplete(const jpeg_decompress_struct& info, unsigned scannedComponents) {
    if (!jpeg_has_multiple_scans(const_cast<j_decompress_ptr>(&info))) {
        return true;
    }
    if (info.progressive_mode) {
        for (int c = 0; c < info.num_components; ++c) {
            for (int k = 0; k < DCTSIZE2; ++k) {
                if (info.coef_bits[c][k] != 0) {
                    return false;
                }
            }
        }
        return true;
    }
    return scannedComponents == (1u << info.num_components) - 1;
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
        throw ImageDecodingError(state.reason, "JPEG: " + state.message);
    }
    jpeg_create_decompress(&info);
    info.progress = &state.progress;
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xffff);
    jpeg_read_header(&info, TRUE);
    if (state.endOfData) {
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
    // A picture of several scans is read whole here, before any row comes out.
    jpeg_start_decompress(&info);
    if (state.endOfData && !isComplete(info, state.scannedComponents)) {
        jpeg_destroy_decompress(&info);
        throw ImageDecodingError(Reason::truncated, "JPEG: the data ends before the last scan");
    }
    state.pixels.resize(width * height * 4);
    // Several rows per call, as many as the decoder makes at once.
    constexpr std::size_t batch = 16;
    JSAMPROW rows[batch];
    while (info.output_scanline < info.output_height) {
        const std::size_t first = info.output_scanline;
        const std::size_t count = std::min<std::size_t>(batch, info.output_height - first);
        for (std::size_t i = 0; i < count; ++i) {
            rows[i] = state.pixels.data() + (first + i) * width * 4;
        }
        jpeg_read_scanlines(&info, rows, static_cast<JDIMENSION>(count));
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
