// Stands for the platform's point in time: seconds since 2001-01-01 00:00:00 UTC.
#pragma once

#include <chrono>
#include <compare>

namespace sys {

struct Date {
    // Seconds between 1970-01-01 and 2001-01-01, both UTC.
    static constexpr double referenceFromUnix = 978307200.0;

    double timeIntervalSinceReferenceDate = 0;

    static Date now() {
        const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
        return fromUnix(std::chrono::duration<double>(sinceEpoch).count());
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
