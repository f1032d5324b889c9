// Stands for the platform's printf-style text formatting for a locale. Only the conversions the
// app's texts use are read: "%@" (a value written as its text), "%ld" and "%d" (an integer), "%s"
// (a zero-terminated byte string read as UTF-8), each optionally positional ("%1$@"), and "%%".
// Each argument is used once at most, by the first conversion that asks for it with its own kind;
// any other conversion, a conversion whose argument is missing, already used or of another kind
// is written as it stands, so a text from outside can never read past its arguments.
#pragma once

#include "system/foundation/Locale.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace sys {

class FormatArgument {
public:
    // A value inserted through "%@", already written as text.
    static FormatArgument object(std::string text) {
        return FormatArgument(Object{std::move(text)});
    }
    // A platform-width signed integer, for "%ld" and "%d".
    static FormatArgument integer(std::int64_t value) { return FormatArgument(value); }
    // The bytes of a C string, for "%s"; they end at the first zero byte.
    static FormatArgument cString(std::string bytes) {
        return FormatArgument(CString{std::move(bytes)});
    }

    struct Object {
        std::string text;
    };
    struct CString {
        std::string bytes;
    };
    using Value = std::variant<Object, std::int64_t, CString>;
    const Value& value() const { return value_; }

private:
    explicit FormatArgument(Value value)
        : value_(std::move(value)) {}
    Value value_;
};

// Formats `format` with `arguments` for `locale`. Runs in time linear in the format's length.
std::string formatString(std::string_view format, const Locale& locale,
                         std::span<const FormatArgument> arguments = {});

} // namespace sys
