/*
 * Turns colour texts into components and colours back into hexadecimal text. Both hexadecimal
 * readers share hexComponents, which checks the length, has scanHex read the digits as one number
 * and splits that number; they differ in the colour space they build. colorFromRGBA matches a
 * regular expression instead and converts its captures. Malformed text is reported by an
 * exception, except in displayP3, which stops the program.
 */
#include "libs/foundation/ColorHelpers.hpp"

#include "system/foundation/Hex.hpp"
#include "system/foundation/RegularExpression.hpp"
#include "system/runtime/Fatal.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>

namespace tamblin {
namespace {

// The whole text as a base-16 number of the given width: an optional "+", or a "-" before a
// zero value, then at least one digit.
std::optional<std::uint64_t> scanHex(std::string_view text, int bits) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        const int digit = sys::hexDigitValue(c);
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<std::uint64_t>(digit);
        // Checked after each digit: with bits at most 32, value stays below 2^36 here, so the
        // 64-bit arithmetic cannot wrap.
        if (value >> bits) {
            return std::nullopt;
        }
    }
    if (negative && value != 0) {
        return std::nullopt;
    }
    return value;
}

// Fractions from 0 to 1, since hexComponents divides each digit by 15 or each digit pair by 255.
struct Components {
    double red;
    double green;
    double blue;
    double alpha;
};

Components hexComponents(std::string_view hex) {
    if (!hex.empty() && hex.front() == '#') {
        hex.remove_prefix(1);
    }
    const std::size_t length = hex.size();
    // The length alone selects the layout later, so it is settled before scanning; an empty text
    // or a lone "#" has length 0 and fails here.
    if (length != 3 && length != 4 && length != 6 && length != 8) {
        throw HexadecimalInputError(HexadecimalInputError::mismatchedHexStringLength);
    }
    // Four digits fit in 16 bits and eight in 32, so the limit does not reject digits of an
    // accepted length.
    const auto scanned = scanHex(hex, length <= 4 ? 16 : 32);
    if (!scanned) {
        throw HexadecimalInputError(HexadecimalInputError::unableToScanHexValue);
    }
    const std::uint64_t v = *scanned;
    // Dividing by 15 equals writing the digit twice: 8 gives 8/15, and 0x88 gives 136/255, the
    // same fraction.
    const auto nibble = [v](int shift) { return static_cast<double>((v >> shift) & 0xF) / 15; };
    const auto byte = [v](int shift) { return static_cast<double>((v >> shift) & 0xFF) / 255; };
    // Shifts count from the last digit: "F80" scans to 0xF80, so red is 15/15, green 8/15 and blue
    // 0. Layouts without alpha get 1.
    switch (length) {
    case 3:
        return {nibble(8), nibble(4), nibble(0), 1};
    case 4:
        return {nibble(12), nibble(8), nibble(4), nibble(0)};
    case 6:
        return {byte(16), byte(8), byte(0), 1};
    default:
        return {byte(24), byte(16), byte(8), byte(0)};
    }
}

const sys::RegularExpression& rgbaPattern() {
    // Compiled once, on first use. Groups 1 to 4 are red, green, blue and alpha, and colorFromRGBA
    // relies on that order; group 5, the decimals of alpha, is not read.
    static const sys::RegularExpression pattern =
        *sys::RegularExpression::compile(R"(\s*rgba\s*\(\s*(\d{1,3})\s*,\s*(\d{1,3})\s*,)"
                                         R"(\s*(\d{1,3})\s*,\s*(1|0(\.\d{1,2})?)\s*\)\s*)");
    return pattern;
}

// A captured decimal number; absent for digits of other scripts, which the pattern also takes.
std::optional<double> capturedNumber(const sys::RegularExpression::Match& match,
                                     std::size_t group) {
    // Groups 1 to 4 take part in every match of the pattern, so the capture can be dereferenced;
    // the optional group 5 could not.
    const std::string& text = match.captures[group]->text;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// One source per thread, so concurrent calls to randomColor share no generator object.
std::random_device& randomSource() {
    thread_local std::random_device source;
    return source;
}

} // namespace

HexadecimalInputError::HexadecimalInputError(Case value)
    : std::runtime_error(value == mismatchedHexStringLength
                             ? "mismatched hexadecimal colour text length"
                             : "unable to scan the hexadecimal colour value")
    , value(value) {}

RGBAInputError::RGBAInputError(Case value)
    : std::runtime_error("unable to scan the rgba colour value")
    , value(value) {}

sys::ui::Color colorFromHex(std::string_view hex) {
    const Components c = hexComponents(hex);
    return sys::ui::Color::sRGB(c.red, c.green, c.blue, c.alpha);
}

sys::ui::Color colorFromDisplayP3Hex(std::string_view displayP3Hex) {
    const Components c = hexComponents(displayP3Hex);
    return sys::ui::Color::displayP3(c.red, c.green, c.blue, c.alpha);
}

sys::ui::Color displayP3(std::string_view hex, double alpha) {
    try {
        return colorFromDisplayP3Hex(hex).withAlphaComponent(alpha);
    } catch (const HexadecimalInputError& error) {
        sys::fatal(std::string("Invalid constant colour text: ") + error.what());
    }
}

std::string hexString(const sys::ui::Color& color) {
    const sys::ui::Color::Components c = color.rgba();
    // Truncation, not rounding: 0.5 times 255 is 127.5 and prints as 7F.
    const auto byte = [](double component) {
        return static_cast<long long>(std::trunc(component * 255));
    };
    // Components outside 0 to 1 can print more than two digits, a negative one up to 16. Four of
    // those with "#" and the terminator take 66 bytes, so 80 are enough.
    char text[80];
    std::snprintf(text, sizeof text, "#%02llX%02llX%02llX%02llX", byte(c.red), byte(c.green),
                  byte(c.blue), byte(c.alpha));
    return text;
}

sys::ui::Color colorFromRGBA(std::string_view rgba) {
    for (const sys::RegularExpression::Match& match : rgbaPattern().matches(rgba)) {
        // The pattern is not anchored and may match inside a longer text; requiring the match to
        // equal the input refuses "x rgba(0, 0, 0, 1)".
        if (match.captures[0]->text != rgba) {
            continue;
        }
        const auto red = capturedNumber(match, 1);
        const auto green = capturedNumber(match, 2);
        const auto blue = capturedNumber(match, 3);
        const auto alpha = capturedNumber(match, 4);
        if (!red || !green || !blue || !alpha) {
            break;
        }
        // The colour numbers are scaled from 255, while alpha is already written as a fraction and
        // passes unchanged.
        return sys::ui::Color::sRGB(*red / 255, *green / 255, *blue / 255, *alpha);
    }
    throw RGBAInputError(RGBAInputError::unableToScanRGBAValue);
}

sys::ui::Color randomColor() {
    // A uniform integer from 0 to 2^53 inclusive, times 2^-53.
    std::uniform_int_distribution<std::uint64_t> draw(0, std::uint64_t{1} << 53);
    // A double holds every integer up to 2^53 exactly, so the scaling loses nothing and both 0 and
    // 1 can come out.
    const auto unit = [&] { return std::ldexp(static_cast<double>(draw(randomSource())), -53); };
    const double red = unit();
    const double green = unit();
    const double blue = unit();
    return sys::ui::Color::sRGB(red, green, blue, 1);
}

} // namespace tamblin
