// Stands for the platform's hasher: values are fed in order and finalised to one word.
#pragma once

#include <cstdint>
#include <string_view>

namespace sys {

class Hasher {
public:
    explicit Hasher(std::uint64_t seed = 0)
        : seed_(seed)
        , state_(seed) {}

    std::uint64_t seed() const { return seed_; }

    void combine(std::uint64_t value) { state_ = mix(state_ ^ (value + 0x9E3779B97F4A7C15ULL)); }

    // Bytes as they are; texts that must hash by canonical equivalence are normalised first.
    void combineBytes(std::string_view bytes) {
        std::uint64_t hash = 0xCBF29CE484222325ULL;
        for (const char c : bytes) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
        }
        combine(hash);
        combine(bytes.size());
    }

    std::uint64_t finalize() const { return mix(state_ ^ 0xA0761D6478BD642FULL); }

private:
    static std::uint64_t mix(std::uint64_t x) {
        x ^= x >> 30;
        x *= 0xBF58476D1CE4E5B9ULL;
        x ^= x >> 27;
        x *= 0x94D049BB133111EBULL;
        x ^= x >> 31;
        return x;
    }

    std::uint64_t seed_;
    std::uint64_t state_;
};

} // namespace sys
