// The bytes libFuzzer hands a fuzzer, as the text and data types the readers take.
#pragma once

#include "system/foundation/Data.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace fuzzing {

inline std::string_view text(const std::uint8_t* bytes, std::size_t size) {
    return {reinterpret_cast<const char*>(bytes), size};
}

inline sys::Data data(const std::uint8_t* bytes, std::size_t size) {
    return sys::Data(bytes, bytes + size);
}

// For programs that fuzz several readers: the first byte picks one of `count` readers, counting
// from '0' (so a seed names its reader with a digit), and the rest is its input.
struct PickedReader {
    std::size_t reader;
    std::string_view input;
};
inline PickedReader pickReader(const std::uint8_t* bytes, std::size_t size, std::size_t count) {
    if (size == 0) {
        return {0, {}};
    }
    return {static_cast<std::uint8_t>(bytes[0] - '0') % count, text(bytes + 1, size - 1)};
}

// A file named `name` holding the bytes, alone in this process's scratch folder (emptied first,
// and removed when the process ends), for readers that take their input from disk.
std::filesystem::path scratchFile(const char* name, const std::uint8_t* bytes, std::size_t size);

// Stops the run with a message libFuzzer reports as a crash, for a broken property.
[[noreturn]] void fail(const char* what);

} // namespace fuzzing
