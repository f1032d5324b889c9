/*
 * Cuts DER input into elements by moving a view forward; content is never copied, so the input
 * must outlive the elements. A failed read throws before the view moves.
 */
#include "system/store/DerReader.hpp"

#include <string>

namespace sys::store {

DerElement DerReader::next() {
    if (rest_.size() < 2) {
        throw DerError("DER element cut short");
    }
    const std::uint8_t tag = rest_[0];
    // Low bits all set announce a tag that continues in further bytes.
    if ((tag & 0x1F) == 0x1F) {
        throw DerError("DER element with a multi-byte tag");
    }
    std::size_t length = rest_[1];
    std::size_t offset = 2;
    // The high bit means the low seven count the length bytes that follow: 82 01 00 gives 256. A
    // count of zero, the indefinite form, is refused.
    if (length & 0x80) {
        const std::size_t lengthBytes = length & 0x7F;
        if (lengthBytes == 0 || lengthBytes > 4 || rest_.size() < offset + lengthBytes) {
            throw DerError("DER element with an unreadable length");
        }
        length = 0;
        for (std::size_t index = 0; index < lengthBytes; ++index) {
            length = (length << 8) | rest_[offset + index];
        }
        offset += lengthBytes;
    }
    // Subtracting instead of adding to length avoids overflow.
    if (length > rest_.size() - offset) {
        throw DerError("DER element longer than its input");
    }
    DerElement element{tag, rest_.subspan(offset, length)};
    rest_ = rest_.subspan(offset + length);
    return element;
}

DerElement DerReader::next(std::uint8_t tag) {
    const DerElement element = next();
    if (element.tag != tag) {
        throw DerError("DER element of tag " + std::to_string(element.tag) + " where " +
                       std::to_string(tag) + " was expected");
    }
    return element;
}

std::int64_t DerReader::integerValue(const DerElement& element) {
    // Seven bytes stay below 2^56, so the shifts cannot overflow.
    if (element.tag != integerTag || element.content.empty() || element.content.size() > 7 ||
        (element.content[0] & 0x80)) {
        throw DerError("DER integer out of range");
    }
    std::int64_t value = 0;
    for (const std::uint8_t byte : element.content) {
        value = (value << 8) | byte;
    }
    return value;
}

} // namespace sys::store
