/*
 * Finds the orientation of a JPEG picture by walking the TIFF structure inside its EXIF segment:
 * the header, the first directory, then that directory's entries. A small bounds-checked reader
 * supplies the numbers in the byte order the header names, so the byte order has to be read before
 * anything else. Data that ends early or breaks the format gives `up`.
 */
#include "system/ui/graphics/ExifOrientation.hpp"

#include <array>
#include <cstring>
#include <optional>

namespace sys::ui {

namespace {

class TiffReader {
public:
    explicit TiffReader(std::span<const std::uint8_t> data)
        : data_(data) {}

    bool readByteOrder() {
        if (data_.size() < 8) {
            return false;
        }
        if (data_[0] == 'I' && data_[1] == 'I') {
            littleEndian_ = true;
        } else if (data_[0] == 'M' && data_[1] == 'M') {
            littleEndian_ = false;
        } else {
            return false;
        }
        return u16(2) == std::optional<std::uint32_t>(42);
    }

    // The room left is found by subtraction, after the first test has ruled out a wrap below zero;
    // adding 2 to a huge offset could wrap round.
    std::optional<std::uint32_t> u16(std::size_t offset) const {
        if (offset > data_.size() || data_.size() - offset < 2) {
            return std::nullopt;
        }
        const std::uint32_t a = data_[offset];
        const std::uint32_t b = data_[offset + 1];
        return littleEndian_ ? (a | b << 8) : (a << 8 | b);
    }

    std::optional<std::uint32_t> u32(std::size_t offset) const {
        const auto low = u16(littleEndian_ ? offset : offset + 2);
        const auto high = u16(littleEndian_ ? offset + 2 : offset);
        if (!low || !high) {
            return std::nullopt;
        }
        return *high << 16 | *low;
    }

private:
    std::span<const std::uint8_t> data_;
    bool littleEndian_ = true;
};

// Indexed by the tag's value less one: 1 gives `up`, 6 gives `right`.
constexpr std::array<ImageOrientation, 8> byTag = {
    ImageOrientation::up,
    ImageOrientation::upMirrored,
    ImageOrientation::down,
    ImageOrientation::downMirrored,
    ImageOrientation::leftMirrored,
    ImageOrientation::right,
    ImageOrientation::rightMirrored,
    ImageOrientation::left,
};

} // namespace

ImageOrientation exifOrientation(std::span<const std::uint8_t> segment) {
    static constexpr char header[] = {'E', 'x', 'i', 'f', 0, 0};
    if (segment.size() < sizeof header || std::memcmp(segment.data(), header, sizeof header) != 0) {
        return ImageOrientation::up;
    }
    TiffReader tiff(segment.subspan(sizeof header));
    if (!tiff.readByteOrder()) {
        return ImageOrientation::up;
    }
    const auto directory = tiff.u32(4);
    const auto count = directory ? tiff.u16(*directory) : std::nullopt;
    if (!count) {
        return ImageOrientation::up;
    }
    for (std::uint32_t entry = 0; entry < *count; ++entry) {
        // A 2-byte count comes before entries of 12 bytes: with the directory at 8, entry 1 starts
        // at 8 + 2 + 12 = 22.
        const std::size_t offset = std::size_t{*directory} + 2 + std::size_t{entry} * 12;
        const auto tag = tiff.u16(offset);
        if (!tag) {
            break;
        }
        if (*tag != 0x0112) {
            continue;
        }
        const auto type = tiff.u16(offset + 2);
        const auto value = tiff.u16(offset + 8);
        // Type 3 is a 16-bit number, which fills the first two of the entry's four value bytes in
        // either byte order.
        if (type != std::optional<std::uint32_t>(3) || !value || *value < 1 || *value > 8) {
            return ImageOrientation::up;
        }
        return byTag[*value - 1];
    }
    return ImageOrientation::up;
}

} // namespace sys::ui
