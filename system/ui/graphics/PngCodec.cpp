/*
 * Turns PNG bytes into an Image of 8-bit RGBA pixels and back, with libpng reading and writing
 * memory through callbacks. Each direction keeps its buffers in a state struct that the callbacks
 * reach through the pointer handed to libpng. A libpng error ends in a longjmp to the setjmp of
 * the running direction, which frees libpng's structs and throws a C++ exception. Decoding reads
 * the header first and checks the picture's size before it allocates pixels.
 */
#include "system/ui/graphics/PngCodec.hpp"

#include "system/ui/graphics/ImageCodec.hpp"

#include <cstring>
#include <new>
#include <png.h>
#include <string>
#include <zlib.h>

namespace sys::ui {

namespace {

// Everything the libpng callbacks and the error path touch lives here, in memory that the
// library reaches through a pointer, so nothing depends on locals surviving a longjmp.
struct ReadState {
    std::span<const std::uint8_t> data;
    std::size_t offset = 0;
    // Set before png_error, because a short input and a damaged one both arrive at the same
    // setjmp; this flag picks `truncated` over `malformed`.
    bool ranOut = false;
    std::string message;
    ImagePixels pixels;
    // Points into `pixels`, one entry per row, so `pixels` must not be resized once these are
    // filled.
    std::vector<png_bytep> rows;
};

// `offset` never passes the data's size, so the subtraction cannot wrap. With 100 bytes and
// `offset` at 96, a request for 8 finds 4 left and fails before anything is copied.
void readData(png_structp png, png_bytep out, png_size_t length) {
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    if (state->data.size() - state->offset < length) {
        state->ranOut = true;
        png_error(png, "the data ends early");
    }
    std::memcpy(out, state->data.data() + state->offset, length);
    state->offset += length;
}

// Copies the message before jumping, since libpng may have built it in a stack buffer that the
// jump discards. libpng requires that this callback does not return.
void onReadError(png_structp png, png_const_charp message) {
    static_cast<ReadState*>(png_get_error_ptr(png))->message = message;
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

struct WriteState {
    std::vector<std::uint8_t> bytes;
    std::vector<png_const_bytep> rows;
};

void writeData(png_structp png, png_bytep data, png_size_t length) {
    auto* state = static_cast<WriteState*>(png_get_io_ptr(png));
    state->bytes.insert(state->bytes.end(), data, data + length);
}

// The bytes are already in the vector, so there is nothing to flush. It still has to be passed:
// given null, libpng would use its default flush, which treats the state pointer as a FILE.
void flushData(png_structp) {}

void onWriteError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

} // namespace

bool PngCodec::matches(std::span<const std::uint8_t> data) {
    // The length test comes first because png_sig_cmp reads eight bytes; shorter input simply does
    // not match.
    return data.size() >= 8 && png_sig_cmp(data.data(), 0, 8) == 0;
}

Image PngCodec::decode(std::span<const std::uint8_t> data, double scale) {
    ReadState state;
    state.data = data;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, onReadError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A null `png` leaves `info` null too, so one test covers both failures, and the destroy call
    // accepts a null struct.
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        throw std::bad_alloc();
    }
    // Returns 0 when set up and 1 when onReadError jumps back. `png` and `info` do not change
    // between here and a jump, so they are still valid to destroy.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        using Reason = ImageDecodingError::Reason;
        throw ImageDecodingError(state.ranOut ? Reason::truncated : Reason::malformed,
                                 "PNG: " + state.message);
    }
    png_set_read_fn(png, &state, readData);
    // Ancillary chunks are kept small; the pixel limit below bounds the rest.
    png_set_chunk_malloc_max(png, 8 << 20);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // The product is taken in 64 bits: 65536 × 65536 would wrap to 0 in 32 bits and pass the
    // limit.
    if (std::uint64_t{width} * height > ImageCodec::maximumPixels) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw ImageDecodingError(ImageDecodingError::Reason::tooLarge,
                                 "PNG of " + std::to_string(width) + "×" + std::to_string(height) +
                                     " pixels");
    }
    // Together these bring every colour type to four 8-bit channels, which the row stride below
    // relies on. Palettes and low-depth greys are expanded, 16-bit samples cut to 8, grey spread
    // over RGB, and opaque alpha added where there is none. A white 1-bit grey pixel becomes 255,
    // 255, 255, 255.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Puts the transforms into effect, so they must all be requested before this call and the rows
    // read after it.
    png_read_update_info(png, info);

    // Zeroed: whatever a damaged file might leave unwritten reads as clear, never as stale memory.
    state.pixels.assign(std::size_t{width} * height * 4, 0);
    state.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        state.rows[y] = state.pixels.data() + std::size_t{y} * width * 4;
    }
    png_read_image(png, state.rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    // The size is in points: 200 pixels at scale 2 make 100. `scale` must not be zero.
    return Image(Size{width / scale, height / scale}, scale, ImageOrientation::up,
                 std::move(state.pixels));
}

std::vector<std::uint8_t> PngCodec::encode(const Image& image) {
    const int width = image.pixelWidth();
    const int height = image.pixelHeight();
    WriteState state;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onWriteError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw std::bad_alloc();
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::bad_alloc();
    }
    png_set_write_fn(png, &state, writeData, flushData);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    state.rows.resize(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        // The rows point straight into the image's own pixels, so nothing is copied and the image
        // must stay alive until the write ends.
        state.rows[static_cast<std::size_t>(y)] =
            image.pixels().data() + static_cast<std::size_t>(y) * width * 4;
    }
    // Pictures of screens are mostly flat colour: unfiltered rows at the fastest deflate level
    // come out about half again as large and five times as fast as every filter tried on each
    // row at the default level.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, Z_BEST_SPEED);
    // libpng takes non-const rows but only reads them when writing, so the const image is not
    // altered. They must be set before png_write_png, which writes header, rows and end in one
    // call.
    png_set_rows(png, info, const_cast<png_bytepp>(state.rows.data()));
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    // A member of a local is not moved implicitly; without std::move the whole file would be
    // copied.
    return std::move(state.bytes);
}

} // namespace sys::ui
