// Stands for the platform's point in time: seconds since 2001-01-01 00:00:00 UTC.
#pragma once

#include <chrono>
#include <compare>

namespace sys {

struct Date {
    // Seconds between 1970-01-01 and 2001-01-01, both UTC.
    static constexpr double reference_from_unix = 978307200.0;

    double timeIntervalSinceReferenceDate = 0;

    static Date now() {
        const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
        return from_unix(std::chrono::duration<double>(since_epoch).count());
    }
    static Date from_unix(double seconds) { return Date{seconds - reference_from_unix}; }

    double timeIntervalSince1970() const {
        return timeIntervalSinceReferenceDate + reference_from_unix;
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
