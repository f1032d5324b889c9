// Reads the lines of a reply's header as the transfer delivers them: the status line and the
// "Name: value" fields.
#pragma once

#include <optional>
#include <string_view>

namespace sys::net::detail {

/// The status code of a status line ("HTTP/1.1 200 OK"), or 0 when it names none.
int statusOfLine(std::string_view line);

struct HeaderField {
    std::string_view name;
    std::string_view value;
};

/// The field of one header line, its name and value without surrounding blanks; nothing for the
/// blank end line, for malformed lines, which are skipped, and for folded lines (see
/// `continuationOf`).
std::optional<HeaderField> headerFieldOf(std::string_view line);

/// The text a folded line (one that starts with a space or a tab) adds to the value of the field
/// above it, without surrounding blanks; nothing for a line that is not folded.
std::optional<std::string_view> continuationOf(std::string_view line);

} // namespace sys::net::detail
