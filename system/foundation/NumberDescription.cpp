/*
 * Turns a double into text by letting std::to_chars find the digits in scientific form, then
 * laying those digits out again around the decimal exponent. Non-finite values leave first, as
 * they have no digits to lay out. For the rest the exponent alone picks between exponent form, a
 * leading "0." and plain positional form.
 */
#include "system/foundation/NumberDescription.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace sys {

std::string description(double value) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    // Shortest digits in scientific form: [-]d[.ddd]e±XX.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string scientific(buffer, result.ptr);
    const std::size_t e = scientific.find('e');
    // atoi takes the sign and skips the padding zero, so "e-05" gives -5.
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    const bool negative = scientific.front() == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
        if (scientific[i] != '.') {
            digits += scientific[i];
        }
    }
    std::string text = negative ? "-" : "";
    // 1e16 has exponent 16 and becomes "1e+16", while 0.0001 has exponent -4 and stays positional.
    if (exponent < -4 || exponent >= 16) {
        text += digits.substr(0, 1);
        if (digits.size() > 1) {
            text += "." + digits.substr(1);
        }
        const int magnitude = std::abs(exponent);
        text += exponent < 0 ? "e-" : "e+";
        if (magnitude < 10) {
            text += '0';
        }
        return text + std::to_string(magnitude);
    }
    if (exponent < 0) {
        // For 0.00012 the digits are "12" and the exponent is -4, so three zeros go in between.
        return text + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) {
        // For 1200 the digits are "12" and integerDigits is 4, so two zeros fill up to "1200.0".
        return text + digits + std::string(integerDigits - digits.size(), '0') + ".0";
    }
    return text + digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
}

} // namespace sys
