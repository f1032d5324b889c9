// The level of an analytics debug event.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vesko {

enum class Severity { debug = 0, notice = 1, warning = 2, error = 3, critical = 4 };

inline constexpr std::array<Severity, 5> allSeverities{
    Severity::debug, Severity::notice, Severity::warning, Severity::error, Severity::critical};

// 0 to 4; any other number gives nothing.
constexpr std::optional<Severity> severityFromRawValue(std::int64_t rawValue) {
    if (rawValue < 0 || rawValue > 4) {
        return std::nullopt;
    }
    return static_cast<Severity>(rawValue);
}

// "Debug", "Notice", "Warning", "Error", "Critical".
constexpr std::string_view severityText(Severity severity) {
    constexpr std::array<std::string_view, 5> texts{"Debug", "Notice", "Warning", "Error",
                                                    "Critical"};
    return texts[static_cast<std::size_t>(severity)];
}

} // namespace vesko
