// When a scheduled notification fires.
#pragma once

#include "system/foundation/Date.hpp"
#include "system/notifications/DateComponents.hpp"

#include <variant>

namespace torvusernotifications {

struct Trigger {
    // Once, that many seconds after scheduling.
    struct TimeInterval {
        double seconds;
    };
    // Every that many seconds, the first time after one interval.
    struct RepeatingTimeInterval {
        double seconds;
    };
    // Once, at that moment (to the second).
    struct Date {
        sys::Date date;
    };
    // Whenever the current date matches the components.
    struct RepeatingDate {
        sys::DateComponents components;
    };
    // No trigger: delivered at once.
    struct Instantaneous {};

    std::variant<TimeInterval, RepeatingTimeInterval, Date, RepeatingDate, Instantaneous> kind;

    static Trigger timeInterval(double seconds) { return {TimeInterval{seconds}}; }
    static Trigger repeatingTimeInterval(double seconds) {
        return {RepeatingTimeInterval{seconds}};
    }
    static Trigger date(sys::Date date) { return {Date{date}}; }
    static Trigger repeatingDate(sys::DateComponents components) {
        return {RepeatingDate{components}};
    }
    static Trigger instantaneous() { return {Instantaneous{}}; }
};

} // namespace torvusernotifications
