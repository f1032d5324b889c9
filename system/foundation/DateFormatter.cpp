/*
 * Turns text into dates and back through an ICU format built once per object, with a quicker road
 * for ISO 8601 patterns in UTC. The constructor decides whether that road applies by setting the
 * shape; reading and writing both try it first and fall back to ICU when it gives no answer. The
 * short date and time text uses neither and builds its own ICU format at each call.
 */
#include "system/foundation/DateFormatter.hpp"

#include "system/foundation/IsoDateShape.hpp"

#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace sys {
namespace {

constexpr double millisecondsPerSecond = 1000.0;

icu::UnicodeString unicodeText(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
}

} // namespace

struct DateFormatter::Format {
    std::unique_ptr<icu::SimpleDateFormat> icu;
    // Set for the two ISO 8601 patterns in UTC, which take the fast road first.
    std::optional<isoDate::Shape> isoShape;
};

DateFormatter::DateFormatter(std::string_view pattern, std::string_view locale,
                             std::string_view timeZone) {
    UErrorCode status = U_ZERO_ERROR;
    format_ = std::make_unique<Format>();
    format_->icu = std::make_unique<icu::SimpleDateFormat>(
        unicodeText(pattern), icu::Locale(std::string(locale).c_str()), status);
    // A lenient calendar would roll fields over, reading month 13 as January of the next year
    // instead of refusing it.
    format_->icu->setLenient(false);
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(unicodeText(timeZone)));
    // ICU answers an unknown identifier with a zone that acts as GMT, not with null, so it has to
    // be recognised here to keep the default zone.
    if (*zone != icu::TimeZone::getUnknown()) {
        format_->icu->setTimeZone(*zone);
    }
    if (locale == "en_US_POSIX" && timeZone == "UTC") {
        format_->isoShape = isoDate::shapeOf(pattern);
    }
}

DateFormatter::~DateFormatter() = default;

std::optional<Date> DateFormatter::date(std::string_view text) const {
    if (format_->isoShape) {
        const isoDate::Parse fast = isoDate::parse(text, *format_->isoShape);
        if (fast.outcome == isoDate::Parse::Outcome::parsed) {
            return fast.date;
        }
        // Any outcome but these two leaves the decision to ICU.
        if (fast.outcome == isoDate::Parse::Outcome::rejected) {
            return std::nullopt;
        }
    }
    const icu::UnicodeString input = unicodeText(text);
    icu::ParsePosition position(0);
    const UDate parsed = format_->icu->parse(input, position);
    // ICU stops without an error at the first character after a complete match, so a tail as in
    // "2024-05-01x" shows only in the index falling short of the length.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) {
        return std::nullopt;
    }
    // ICU counts milliseconds from 1970: 1500 becomes 1.5 seconds.
    return Date::fromUnix(parsed / millisecondsPerSecond);
}

std::string DateFormatter::string(Date date) const {
    if (format_->isoShape) {
        if (auto fast = isoDate::format(date, *format_->isoShape)) {
            return std::move(*fast);
        }
    }
    icu::UnicodeString output;
    format_->icu->format(date.timeIntervalSince1970() * millisecondsPerSecond, output);
    std::string text;
    return output.toUTF8String(text);
}

std::string DateFormatter::shortDateAndTime(Date date, std::string_view locale) {
    const std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kShort, icu::DateFormat::kShort,
                                                icu::Locale(std::string(locale).c_str())));
    if (!format) {
        return {};
    }
    icu::UnicodeString text;
    format->format(date.timeIntervalSince1970() * 1000.0, text);
    std::string result;
    text.toUTF8String(result);
    return result;
}

} // namespace sys
