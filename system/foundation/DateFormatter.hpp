// Stands for the platform's date formatter with a fixed pattern (Unicode date-pattern syntax),
// locale and time zone. Parsing is strict and must consume the whole text.
#pragma once

#include "system/foundation/Date.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sys {

class DateFormatter {
public:
    // A time zone the platform does not know leaves the formatter in the process's zone.
    DateFormatter(std::string_view pattern, std::string_view locale, std::string_view timeZone);
    ~DateFormatter();
    DateFormatter(const DateFormatter&) = delete;
    DateFormatter& operator=(const DateFormatter&) = delete;

    // Safe to call from several threads at once.
    std::optional<Date> date(std::string_view text) const;
    std::string string(Date date) const;

    // `date` in the short date and short time styles of `locale` (a locale identifier such as
    // "en_US"), in the process's time zone.
    static std::string shortDateAndTime(Date date, std::string_view locale);

private:
    struct Format;
    std::unique_ptr<Format> format_;
};

} // namespace sys
