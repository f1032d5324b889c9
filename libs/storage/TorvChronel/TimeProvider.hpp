// The injectable clock: the current moment and the calendar to interpret it with.
#pragma once

#include "libs/storage/TorvChronel/Calendar.hpp"
#include "system/foundation/Date.hpp"

#include <functional>

namespace torvchronel {

// Both operations are called afresh on every use; the value caches nothing. Tests build one
// from a fixed date and calendar.
struct TimeProvider {
    std::function<sys::Date()> _time;
    std::function<Calendar()> _calendar;

    sys::Date time() const { return _time(); }
    Calendar calendar() const { return _calendar(); }

    // The system's current date and the user's current calendar, at the moment of each call.
    static const TimeProvider live;
};

inline const TimeProvider TimeProvider::live{[] { return sys::Date::now(); },
                                             [] { return Calendar::current(); }};

} // namespace torvchronel
