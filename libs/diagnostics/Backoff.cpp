/*
 * Creates the upload gate as closures over one shared pair of counters, so copies of the returned
 * Backoff count together.
 */
#include "libs/diagnostics/Backoff.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace lurkwell {

Backoff Backoff::live() {
    struct Counters {
        std::int64_t failures = 0;
        std::int64_t skips = 0;
    };
    auto counters = std::make_shared<Counters>();
    return Backoff{
        [counters] {
            // No failures need 2^0 - 1 = 0 skips, so an attempt may run; 3 failures need 7, and 10
            // or more need 1023.
            const auto required =
                static_cast<std::int64_t>(std::pow(
                    2.0, static_cast<double>(std::min<std::int64_t>(counters->failures, 10)))) -
                1;
            return counters->skips >= required;
        },
        [counters] { counters->skips = 0; },
        [counters] { ++counters->skips; },
        [counters] { ++counters->failures; },
        [counters] {
            counters->failures = 0;
            counters->skips = 0;
        },
    };
}

} // namespace lurkwell
