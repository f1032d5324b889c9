// Reads DER, the binary form of ASN.1: one element at a time (tag, then content), with every
// length checked against what is left, so a damaged input gives an error, never a read past it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

namespace sys::store {

class DerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct DerElement {
    std::uint8_t tag = 0;
    std::span<const std::uint8_t> content;
};

class DerReader {
public:
    static constexpr std::uint8_t integerTag = 0x02;
    static constexpr std::uint8_t octetStringTag = 0x04;
    static constexpr std::uint8_t utf8StringTag = 0x0C;
    static constexpr std::uint8_t ia5StringTag = 0x16;
    static constexpr std::uint8_t sequenceTag = 0x30;
    static constexpr std::uint8_t setTag = 0x31;

    explicit DerReader(std::span<const std::uint8_t> bytes)
        : rest_(bytes) {}

    bool atEnd() const { return rest_.empty(); }
    // The next element; throws DerError when it does not fit in what is left.
    DerElement next();
    // The next element, which must carry `tag`.
    DerElement next(std::uint8_t tag);
    // A small non-negative INTEGER's value; throws for a negative or oversized one.
    static std::int64_t integerValue(const DerElement& element);

private:
    std::span<const std::uint8_t> rest_;
};

} // namespace sys::store
