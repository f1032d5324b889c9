// Stands for the platform's point in time: seconds since 2001-01-01 00:00:00 UTC.
#pragma once

#include <atomic>
#include <chrono>
#include <compare>
#include <limits>
#include <optional>

namespace sys {

namespace detail {
// The moment `Date::now` answers while it is fixed; not a number while the system clock runs.
inline std::atomic<double>& fixedNow() {
    static std::atomic<double> fixed{std::numeric_limits<double>::quiet_NaN()};
    return fixed;
}
} // namespace detail

struct Date {
    // Seconds between 1970-01-01 and 2001-01-01, both UTC.
    static constexpr double referenceFromUnix = 978307200.0;

    double timeIntervalSinceReferenceDate = 0;

    // The system clock's moment, or the one `fixNow` set.
    static Date now() {
        if (const double fixed = detail::fixedNow().load(std::memory_order_relaxed);
            fixed == fixed) {
            return Date{fixed};
        }
        const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
        return fromUnix(std::chrono::duration<double>(sinceEpoch).count());
    }
    // Makes `now` answer `moment` in the whole process, so that a run drawing pictures of dated
    // screens draws the same ones each time; none gives the system clock back.
    static void fixNow(std::optional<Date> moment) {
        detail::fixedNow().store(moment ? moment->timeIntervalSinceReferenceDate
                                        : std::numeric_limits<double>::quiet_NaN(),
                                 std::memory_order_relaxed);
    }
    static Date fromUnix(double seconds) { return Date{seconds - referenceFromUnix}; }

    double timeIntervalSince1970() const {
        return timeIntervalSinceReferenceDate + referenceFromUnix;
    }
    double timeIntervalSince(Date other) const {
        return timeIntervalSinceReferenceDate - other.timeIntervalSinceReferenceDate;
    }
    Date addingTimeInterval(double seconds) const {
        return Date{timeIntervalSinceReferenceDate + seconds};
    }

    friend auto operator<=>(const Date&, const Date&) = default;
};

} // namespace sys
