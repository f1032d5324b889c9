// Numbers of the app's built-in default configuration.
#pragma once

#include "system/foundation/Decoder.hpp"

#include <optional>
#include <string_view>

namespace velmora {

class AppConfigStore {
public:
    /// The number at `key` of the built-in configuration; 0 when missing or not a number.
    static double doubleValue(std::string_view key);
    static double doubleValue(const sys::JSONNode& configuration, std::string_view key);

    /// The recognition service's request and resource time-out, in seconds.
    static double mathPixTimeout() { return doubleValue("MATH_PIX_TIMEOUT"); }
    /// That time-out when it is a positive number; none otherwise (missing, not a number, zero
    /// or negative), and the recognition client keeps its session's own default.
    static std::optional<double> recognitionTimeout(double configured) {
        return configured > 0 ? std::optional(configured) : std::nullopt;
    }
};

} // namespace velmora
