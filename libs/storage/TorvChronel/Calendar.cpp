#include "libs/storage/TorvChronel/Calendar.hpp"

#include <cstdlib>

namespace torvchronel {

Calendar Calendar::current() {
    Calendar calendar;
    if (const char* zone = std::getenv("TZ"); zone && *zone) {
        // POSIX allows a leading ':' before a zone name.
        calendar.timeZone = zone[0] == ':' ? zone + 1 : zone;
    }
    return calendar;
}

} // namespace torvchronel
