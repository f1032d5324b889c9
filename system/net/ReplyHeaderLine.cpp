/*
 * Reads one header line at a time and keeps nothing between lines. The text returned points into
 * the caller's line, so it must be used or copied before that buffer changes.
 */
#include "system/net/ReplyHeaderLine.hpp"

namespace sys::net::detail {
namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

int statusOfLine(std::string_view line) {
    const auto space = line.find(' ');
    // "HTTP/1.1 200 OK" has its first space at 8, so it needs at least 12 characters to hold three
    // digits after it.
    if (space == std::string_view::npos || line.size() < space + 4) {
        return 0;
    }
    int status = 0;
    for (const char c : line.substr(space + 1, 3)) {
        if (c < '0' || c > '9') {
            return 0;
        }
        status = status * 10 + (c - '0');
    }
    return status;
}

std::optional<HeaderField> headerFieldOf(std::string_view line) {
    const auto colon = line.find(':');
    // A colon was found by the time front() is called, so the line is not empty there.
    if (colon == std::string_view::npos || colon == 0 || line.front() == ' ' ||
        line.front() == '\t') {
        return std::nullopt;
    }
    return HeaderField{trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1))};
}

std::optional<std::string_view> continuationOf(std::string_view line) {
    if (line.empty() || (line.front() != ' ' && line.front() != '\t')) {
        return std::nullopt;
    }
    return trimmed(line);
}

} // namespace sys::net::detail
