#include "libs/analytics/Sources/Core/BinaryPropertyListShape.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vesko {
namespace {

constexpr std::size_t headerSize = 8;
constexpr std::size_t trailerSize = 32;

// A big-endian unsigned integer of 1 to 8 bytes.
std::uint64_t bigEndian(std::span<const unsigned char> bytes) {
    std::uint64_t value = 0;
    for (const unsigned char byte : bytes) {
        value = (value << 8) | byte;
    }
    return value;
}

// The references an object holds: a range of the file, `count` references of `size` bytes.
struct References {
    std::size_t start = 0;
    std::uint64_t count = 0;
};

// What the frame check keeps of one object of the file: a container's references, or the
// bytes a text or data object holds.
struct ObjectShape {
    std::optional<References> children;
    std::uint64_t bytes = 0;
};

class ShapeWalk {
public:
    ShapeWalk(std::span<const unsigned char> bytes, PropertyListLimits limits)
        : bytes_(bytes)
        , limits_(limits) {}

    bool run() {
        if (bytes_.size() < headerSize + trailerSize ||
            std::string_view(reinterpret_cast<const char*>(bytes_.data()), 8) != "bplist00") {
            return false;
        }
        const auto trailer = bytes_.subspan(bytes_.size() - trailerSize);
        offsetSize_ = trailer[6];
        referenceSize_ = trailer[7];
        objectCount_ = bigEndian(trailer.subspan(8, 8));
        const std::uint64_t top = bigEndian(trailer.subspan(16, 8));
        tableStart_ = bigEndian(trailer.subspan(24, 8));
        const std::size_t tableLimit = bytes_.size() - trailerSize;
        if (offsetSize_ < 1 || offsetSize_ > 8 || referenceSize_ < 1 || referenceSize_ > 8 ||
            objectCount_ == 0 || top >= objectCount_ || tableStart_ < headerSize ||
            tableStart_ > tableLimit || objectCount_ > (tableLimit - tableStart_) / offsetSize_) {
            return false;
        }
        // Offsets that alias one object share its reading, so each object is read once.
        std::unordered_map<std::size_t, std::uint64_t> shapeAt;
        shapeOf_.resize(objectCount_);
        for (std::uint64_t index = 0; index < objectCount_; ++index) {
            const std::size_t offset = offsetOf(index);
            const auto [found, added] = shapeAt.try_emplace(offset, shapes_.size());
            shapeOf_[index] = found->second;
            if (added && !readObject(offset)) {
                return false;
            }
        }
        return unfoldsWithinLimits(shapeOf_[top]);
    }

private:
    std::size_t offsetOf(std::uint64_t index) const {
        return bigEndian(bytes_.subspan(tableStart_ + index * offsetSize_, offsetSize_));
    }

    // The length that follows a marker whose low half is 0xF: an integer object of 1 to 8 bytes.
    std::optional<std::uint64_t> extendedLength(std::size_t& at) const {
        if (at >= tableStart_ || (bytes_[at] & 0xF0) != 0x10 || (bytes_[at] & 0x0F) > 3) {
            return std::nullopt;
        }
        const std::size_t size = std::size_t{1} << (bytes_[at] & 0x0F);
        if (size > tableStart_ - at - 1) {
            return std::nullopt;
        }
        const std::uint64_t length = bigEndian(bytes_.subspan(at + 1, size));
        at += 1 + size;
        return length;
    }

    // Checks that the object at `at` lies inside the object area and notes its shape. The
    // references of all objects together must fit in the object area, as they do in a file
    // whose objects do not overlap: objects made to overlap cannot make this walk quadratic.
    bool readObject(std::size_t at) {
        if (at < headerSize || at >= tableStart_) {
            return false;
        }
        ObjectShape& shape = shapes_.emplace_back();
        const unsigned kind = bytes_[at] >> 4;
        const unsigned low = bytes_[at] & 0x0F;
        ++at;
        std::uint64_t length = low;
        const bool counted =
            kind == 0x4 || kind == 0x5 || kind == 0x6 || kind == 0xA || kind == 0xC || kind == 0xD;
        if (counted && low == 0x0F) {
            const auto extended = extendedLength(at);
            if (!extended) {
                return false;
            }
            length = *extended;
        }
        const std::size_t room = tableStart_ - at;
        switch (kind) {
        case 0x0: // null, false, true, fill
            return low == 0x0 || low == 0x8 || low == 0x9 || low == 0xF;
        case 0x1: // integer of 1 to 16 bytes
            return low <= 4 && (std::size_t{1} << low) <= room;
        case 0x2: // real of 4 or 8 bytes
            return (low == 2 || low == 3) && (std::size_t{1} << low) <= room;
        case 0x3: // date
            return low == 3 && room >= 8;
        case 0x4: // data
        case 0x5: // ASCII text
            shape.bytes = length;
            return length <= room;
        case 0x6: // UTF-16 text, up to three bytes of UTF-8 a unit once read
            shape.bytes = length * 3;
            return length <= room / 2;
        case 0x8: // UID
            return low < 8 && low + 1u <= room;
        case 0xA:   // array
        case 0xC:   // set
        case 0xD: { // dictionary: keys, then values
            const std::uint64_t references = kind == 0xD ? length * 2 : length;
            if ((kind == 0xD && length > room) || references > room / referenceSize_) {
                return false;
            }
            referenceBytes_ += references * referenceSize_;
            if (referenceBytes_ > tableStart_ - headerSize) {
                return false;
            }
            for (std::uint64_t i = 0; i < references; ++i) {
                if (referenceAt(at, i) >= objectCount_) {
                    return false;
                }
            }
            shape.children = References{at, references};
            return true;
        }
        default:
            return false;
        }
    }

    std::uint64_t referenceAt(std::size_t start, std::uint64_t i) const {
        return bigEndian(bytes_.subspan(start + i * referenceSize_, referenceSize_));
    }

    // Depth and unfolded size (values and bytes) of every object reachable from the top,
    // children first, with an explicit stack; an object met again while it is open is a cycle.
    // Each object is walked once however many offsets or references name it.
    bool unfoldsWithinLimits(std::uint64_t top) {
        enum class Mark : unsigned char { unseen, open, done };
        const std::size_t count = shapes_.size();
        std::vector<Mark> marks(count, Mark::unseen);
        std::vector<std::size_t> depth(count, 1);
        std::vector<std::size_t> values(count, 1);
        std::vector<std::uint64_t> bytes(count, 0);
        struct Frame {
            std::uint64_t shape;
            std::uint64_t next;
        };
        std::vector<Frame> stack{{top, 0}};
        marks[top] = Mark::open;
        while (!stack.empty()) {
            Frame& frame = stack.back();
            const auto& references = shapes_[frame.shape].children;
            if (references && frame.next < references->count) {
                const std::uint64_t child = shapeOf_[referenceAt(references->start, frame.next++)];
                if (marks[child] == Mark::open) {
                    return false;
                }
                if (marks[child] == Mark::unseen) {
                    marks[child] = Mark::open;
                    stack.push_back({child, 0});
                }
                continue;
            }
            const std::uint64_t shape = frame.shape;
            stack.pop_back();
            marks[shape] = Mark::done;
            bytes[shape] = std::min(shapes_[shape].bytes, limits_.maximumBytes + 1);
            if (references) {
                for (std::uint64_t i = 0; i < references->count; ++i) {
                    const std::uint64_t child = shapeOf_[referenceAt(references->start, i)];
                    depth[shape] = std::max(depth[shape], depth[child] + 1);
                    values[shape] =
                        std::min(values[shape] + values[child], limits_.maximumValues + 1);
                    bytes[shape] = std::min(bytes[shape] + bytes[child], limits_.maximumBytes + 1);
                }
            }
            if (depth[shape] > limits_.maximumDepth || values[shape] > limits_.maximumValues ||
                bytes[shape] > limits_.maximumBytes) {
                return false;
            }
        }
        return true;
    }

    std::span<const unsigned char> bytes_;
    PropertyListLimits limits_;
    std::size_t offsetSize_ = 0;
    std::size_t referenceSize_ = 0;
    std::uint64_t objectCount_ = 0;
    std::size_t tableStart_ = 0;
    std::uint64_t referenceBytes_ = 0;
    std::vector<ObjectShape> shapes_;    // one for each object at a distinct offset
    std::vector<std::uint64_t> shapeOf_; // the object each index of the table names
};

} // namespace

bool hasSoundBinaryPropertyListShape(std::span<const unsigned char> bytes,
                                     PropertyListLimits limits) {
    return ShapeWalk(bytes, limits).run();
}

} // namespace vesko
