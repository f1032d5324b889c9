// Stands for the platform's UUID: 16 random bytes written as upper-case 8-4-4-4-12 text.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sys {

class UUID {
public:
    // A new random (version 4) identifier.
    UUID();

    // Absent unless the text is 32 hexadecimal digits (either case) in groups of 8-4-4-4-12.
    static std::optional<UUID> fromString(std::string_view text);

    // 36 characters: upper-case hexadecimal digits in groups of 8-4-4-4-12 joined by hyphens.
    std::string uuidString() const;

    friend bool operator==(const UUID&, const UUID&) = default;

private:
    explicit UUID(std::array<std::uint8_t, 16> bytes)
        : bytes_(bytes) {}

    std::array<std::uint8_t, 16> bytes_;
};

} // namespace sys
