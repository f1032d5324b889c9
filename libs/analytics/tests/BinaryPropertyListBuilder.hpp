// Test support: writes binary property lists object by object (references of 4 bytes, offsets of
// 8), including shapes no ordinary writer makes: deep nesting, shared containers, cycles.
#pragma once

#include "system/foundation/Data.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vesko::testing {

// Each call serialises one object at once and returns its index, which is the reference containers
// use. Children are therefore added before their container, except where `nextRef()` supplies the
// index in advance. References are written unchecked.
class BinaryPropertyListBuilder {
public:
    using Ref = std::uint32_t;

    Ref string(std::string_view text) { return add(marker(0x5, text.size()) + std::string(text)); }
    // In the marker 0x13 the low digit 3 means 2^3 = 8 bytes follow. Negative values are written
    // as two's complement.
    Ref integer(std::int64_t value) { return add("\x13" + bigEndian(value, 8)); }
    // For a uid the low digit is the byte count minus one, so 0x83 announces the 4 bytes written
    // here.
    Ref uid(std::uint32_t index) { return add("\x83" + bigEndian(index, 4)); }
    Ref array(const std::vector<Ref>& items) {
        // The marker holds the number of items, not of bytes: two items give 0xA2 followed by 8
        // bytes of references.
        std::string bytes = marker(0xA, items.size());
        for (const Ref item : items) {
            bytes += bigEndian(item, 4);
        }
        return add(std::move(bytes));
    }
    Ref dictionary(const std::vector<std::pair<Ref, Ref>>& entries) {
        std::string bytes = marker(0xD, entries.size());
        for (const auto& entry : entries) {
            bytes += bigEndian(entry.first, 4);
        }
        // The format wants all key references first, then all value references in the same order.
        // Entries (1,2) and (3,4) come out as 1, 3, 2, 4, so the two loops cannot be merged.
        for (const auto& entry : entries) {
            bytes += bigEndian(entry.second, 4);
        }
        return add(std::move(bytes));
    }
    // The next object's reference, for an object that refers to itself.
    Ref nextRef() const { return static_cast<Ref>(objects_.size()); }

    sys::Data finish(Ref top) const {
        std::string file = "bplist00";
        std::vector<std::uint64_t> offsets;
        for (const std::string& object : objects_) {
            // The offset is taken before the object is appended; the first one is 8, the length of
            // the header.
            offsets.push_back(file.size());
            file += object;
        }
        const std::uint64_t table = file.size();
        for (const std::uint64_t offset : offsets) {
            file += bigEndian(offset, 8);
        }
        // The trailer is 32 bytes, found by readers from the end of the file: 6 zero bytes, offset
        // width 8, reference width 4, then object count, top reference and table position. The two
        // widths must match the sizes passed to `bigEndian` above.
        file += std::string(6, '\0') + '\x08' + '\x04' + bigEndian(objects_.size(), 8) +
                bigEndian(top, 8) + bigEndian(table, 8);
        return sys::Data(file.begin(), file.end());
    }

private:
    // Fills from the last byte backwards, so 258 in 4 bytes is 00 00 01 02. Bits that do not fit
    // in `size` bytes are dropped.
    static std::string bigEndian(std::uint64_t value, int size) {
        std::string bytes(static_cast<std::size_t>(size), '\0');
        for (int i = size - 1; i >= 0; --i, value >>= 8) {
            bytes[static_cast<std::size_t>(i)] = static_cast<char>(value & 0xFF);
        }
        return bytes;
    }
    // Lengths up to 14 sit in the marker's low half: kind 5, length 3 is 0x53. From 15 on, that
    // half is 0xF and an 8-byte integer object with the length follows, so length 20 starts 0x5F
    // 0x13.
    static std::string marker(unsigned kind, std::size_t length) {
        if (length < 15) {
            return std::string(1, static_cast<char>((kind << 4) | length));
        }
        return std::string(1, static_cast<char>((kind << 4) | 0xF)) + "\x13" + bigEndian(length, 8);
    }
    Ref add(std::string bytes) {
        objects_.push_back(std::move(bytes));
        return static_cast<Ref>(objects_.size() - 1);
    }

    std::vector<std::string> objects_;
};

// A keyed archive built bottom-up: each archived object gets the next index of "$objects".
class KeyedArchiveBuilder {
public:
    using Ref = BinaryPropertyListBuilder::Ref;

    // The order fixes the indexes: "$null" must be entry 0, and the class descriptions become 1
    // and 2, so the first object a caller adds is 3.
    KeyedArchiveBuilder() {
        append(plist.string("$null"));
        dictionaryClass_ = append(classDescription("NSDictionary"));
        arrayClass_ = append(classDescription("NSArray"));
    }

    // The result is an index into "$objects", not a plist reference. Both are 32-bit integers, so
    // the compiler will not catch a mix-up.
    std::uint32_t text(std::string_view value) { return append(plist.string(value)); }
    std::uint32_t number(std::int64_t value) { return append(plist.integer(value)); }
    std::uint32_t dictionary(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& entries) {
        std::vector<Ref> keys;
        std::vector<Ref> values;
        // Keys and values are paired by position in two parallel arrays, each element a uid that
        // points into "$objects".
        for (const auto& [key, value] : entries) {
            keys.push_back(plist.uid(key));
            values.push_back(plist.uid(value));
        }
        return append(plist.dictionary({{plist.string("$class"), plist.uid(dictionaryClass_)},
                                        {plist.string("NS.keys"), plist.array(keys)},
                                        {plist.string("NS.objects"), plist.array(values)}}));
    }
    std::uint32_t array(const std::vector<std::uint32_t>& elements) {
        std::vector<Ref> values;
        for (const std::uint32_t element : elements) {
            values.push_back(plist.uid(element));
        }
        return append(plist.dictionary({{plist.string("$class"), plist.uid(arrayClass_)},
                                        {plist.string("NS.objects"), plist.array(values)}}));
    }

    // Writes "$objects" as it stands now, so everything must be added beforehand; `root` is an
    // archive index.
    sys::Data finish(std::uint32_t root) {
        const Ref top = plist.dictionary({{plist.string("root"), plist.uid(root)}});
        return plist.finish(
            plist.dictionary({{plist.string("$archiver"), plist.string("NSKeyedArchiver")},
                              {plist.string("$objects"), plist.array(objects_)},
                              {plist.string("$top"), top},
                              {plist.string("$version"), plist.integer(100000)}}));
    }

    // Objects added directly here get a plist reference but no place in "$objects".
    BinaryPropertyListBuilder plist;

private:
    Ref classDescription(std::string_view name) {
        return plist.dictionary({{plist.string("$classname"), plist.string(name)}});
    }
    std::uint32_t append(Ref object) {
        objects_.push_back(object);
        return static_cast<std::uint32_t>(objects_.size() - 1);
    }

    std::vector<Ref> objects_;
    std::uint32_t dictionaryClass_ = 0;
    std::uint32_t arrayClass_ = 0;
};

} // namespace vesko::testing
