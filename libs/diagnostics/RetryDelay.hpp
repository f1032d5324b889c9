// How long the setup and the direct send wait before their next attempt: 2^min(n + 1, 10) - 1
// seconds after the n-th earlier failure (1, 3, 7 … 1023 s).
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace lurkwell {

inline std::chrono::seconds retryDelay(std::int64_t previousFailures) {
    const std::int64_t exponent = std::clamp<std::int64_t>(previousFailures + 1, 0, 10);
    return std::chrono::seconds((std::int64_t{1} << exponent) - 1);
}

} // namespace lurkwell
