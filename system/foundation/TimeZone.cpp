/*
 * Answers questions about a zone by building an ICU zone from the identifier on each call, so the
 * identifier is the only state kept. The offset and daylight queries share one helper.
 */
#include "system/foundation/TimeZone.hpp"

#include <cstdlib>
#include <memory>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace sys {
namespace {

struct Offsets {
    int raw = 0;
    int daylight = 0;
};

Offsets offsets(const std::string& identifier, Date date) {
    const std::unique_ptr<icu::TimeZone> zone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(identifier)));
    std::int32_t raw = 0;
    std::int32_t daylight = 0;
    UErrorCode status = U_ZERO_ERROR;
    // ICU counts in milliseconds, hence the factor 1000 here and the division below: 3600000
    // becomes 3600 seconds. The `false` says that the date is in GMT, not in local time.
    zone->getOffset(date.timeIntervalSince1970() * 1000.0, false, raw, daylight, status);
    if (U_FAILURE(status)) {
        // A failure reads as GMT without daylight saving.
        return {};
    }
    return {raw / 1000, daylight / 1000};
}

} // namespace

TimeZone TimeZone::current() {
    // An empty setting counts as unset.
    if (const char* setting = std::getenv("VELMORA_TIME_ZONE"); setting && *setting) {
        return TimeZone{setting};
    }
    const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
    icu::UnicodeString id;
    zone->getID(id);
    std::string identifier;
    id.toUTF8String(identifier);
    if (identifier.empty() || identifier == "Etc/Unknown") {
        identifier = "GMT";
    }
    return TimeZone{identifier};
}

std::string TimeZone::abbreviation() const {
    const std::unique_ptr<icu::TimeZone> zone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(identifier)));
    icu::UnicodeString name;
    // The `false` asks for the standard-time name, so the result does not change in summer.
    zone->getDisplayName(false, icu::TimeZone::SHORT, icu::Locale("en_US"), name);
    std::string text;
    name.toUTF8String(text);
    return text;
}

int TimeZone::secondsFromGMT(Date date) const {
    const auto values = offsets(identifier, date);
    return values.raw + values.daylight;
}

bool TimeZone::isDaylightSavingTime(Date date) const {
    return offsets(identifier, date).daylight != 0;
}

} // namespace sys
