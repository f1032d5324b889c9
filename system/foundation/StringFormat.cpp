/*
 * Expands a printf-style text in one pass from left to right: plain text is copied, "%%" becomes
 * "%", and a directive that readDirective recognises is matched with an argument, whose text write
 * then appends. The pass carries a table of the arguments already used and a counter for
 * directives without a position. A directive that finds no unused argument of its own kind is
 * copied unchanged, so the stored kind of an argument decides what is read, not the letter in the
 * text.
 */
#include "system/foundation/StringFormat.hpp"

#include "system/foundation/Unicode.hpp"

#include <optional>
#include <vector>

namespace sys {
namespace {

enum class Conversion { object, integer, cString };

struct Directive {
    std::optional<std::size_t> position; // zero-based, when written "%N$"
    Conversion conversion;
    std::size_t length; // bytes of the directive, "%" included
};

bool isDigit(char character) {
    return character >= '0' && character <= '9';
}

// Reads the directive that starts at `start` (a "%"); nothing when it is not one of ours.
std::optional<Directive> readDirective(std::string_view format, std::size_t start) {
    std::size_t at = start + 1;
    std::optional<std::size_t> position;
    std::size_t digitsEnd = at;
    // The limit of four digits keeps std::stoul far from overflow. In "%12345$@" the character
    // after the fourth digit is "5", not "$", so no position is taken and the directive is
    // refused.
    while (digitsEnd < format.size() && isDigit(format[digitsEnd]) && digitsEnd - at < 4) {
        ++digitsEnd;
    }
    if (digitsEnd > at && digitsEnd < format.size() && format[digitsEnd] == '$') {
        const std::size_t number = std::stoul(std::string(format.substr(at, digitsEnd - at)));
        // Positions count from one, so zero would wrap around in the subtraction below.
        if (number == 0) {
            return std::nullopt;
        }
        position = number - 1;
        at = digitsEnd + 1;
    }
    const std::string_view rest = format.substr(at);
    const auto directive = [&](Conversion conversion, std::size_t letters) {
        // The length covers everything from the "%" on: for "%2$ld" at offset 0, `at` is 3 and two
        // letters follow, which gives 5.
        return Directive{position, conversion, at + letters - start};
    };
    if (rest.starts_with("@")) {
        return directive(Conversion::object, 1);
    }
    if (rest.starts_with("ld")) {
        return directive(Conversion::integer, 2);
    }
    if (rest.starts_with("d")) {
        return directive(Conversion::integer, 1);
    }
    if (rest.starts_with("s")) {
        return directive(Conversion::cString, 1);
    }
    return std::nullopt;
}

bool fits(Conversion conversion, const FormatArgument& argument) {
    switch (conversion) {
    case Conversion::object:
        return std::holds_alternative<FormatArgument::Object>(argument.value());
    case Conversion::integer:
        return std::holds_alternative<std::int64_t>(argument.value());
    case Conversion::cString:
        return std::holds_alternative<FormatArgument::CString>(argument.value());
    }
    return false;
}

void write(const FormatArgument& argument, std::string& output) {
    if (const auto* object = std::get_if<FormatArgument::Object>(&argument.value())) {
        output += object->text;
    } else if (const auto* integer = std::get_if<std::int64_t>(&argument.value())) {
        output += std::to_string(*integer);
    } else {
        const std::string& bytes = std::get<FormatArgument::CString>(argument.value()).bytes;
        // Without a zero byte find returns npos and substr keeps the whole string. The cut comes
        // first, so bytes behind the zero are neither checked nor written.
        output +=
            unicode::replacingInvalidUtf8(std::string_view(bytes).substr(0, bytes.find('\0')));
    }
}

} // namespace

std::string formatString(std::string_view format, const Locale& /*locale*/,
                         std::span<const FormatArgument> arguments) {
    // Integers are written in plain decimal digits in every locale the app ships, as the
    // platform's "%ld" does; the locale is taken for the formatting the platform does with it.
    std::string output;
    output.reserve(format.size());
    std::vector<bool> used(arguments.size(), false);
    std::size_t nextSequential = 0;
    std::size_t at = 0;
    while (at < format.size()) {
        const std::size_t percent = format.find('%', at);
        if (percent == std::string_view::npos) {
            output += format.substr(at);
            break;
        }
        output += format.substr(at, percent - at);
        if (percent + 1 < format.size() && format[percent + 1] == '%') {
            output += '%';
            at = percent + 2;
            continue;
        }
        const std::optional<Directive> directive = readDirective(format, percent);
        if (!directive) {
            output += '%';
            // Only the "%" is consumed, so what follows it is scanned again as ordinary text.
            at = percent + 1;
            continue;
        }
        const std::size_t index = directive->position.value_or(nextSequential);
        if (index < arguments.size() && !used[index] &&
            fits(directive->conversion, arguments[index])) {
            used[index] = true;
            // The counter moves only when a directive without a position is served. With one
            // object argument, "%d %@" therefore gives "%d" as it stands and then the object's
            // text.
            if (!directive->position) {
                ++nextSequential;
            }
            write(arguments[index], output);
        } else {
            output += format.substr(percent, directive->length);
        }
        at = percent + directive->length;
    }
    return output;
}

} // namespace sys
