// The components of a URL text in their percent-encoded form, shared by URL and URLComponents.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sys::detail {

/// A URL reference split into its generic parts (scheme ":" "//" authority path "?" query
/// "#" fragment). Every part except the scheme and the port is kept percent-encoded.
struct URLParts {
    std::optional<std::string> scheme;
    std::optional<std::string> user;
    std::optional<std::string> password;
    std::optional<std::string> host; ///< present exactly when the reference has an authority
    std::optional<int> port;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    /// Splits `text`; nothing when it is empty, holds a character a URL may not hold (blanks,
    /// controls, non-ASCII, "<>\"\\^`{|}"), a malformed "%" escape, or a bad port.
    static std::optional<URLParts> parse(std::string_view text);

    /// The URL text of the parts.
    std::string compose() const;
};

/// True when every character of `part` is unreserved, a sub-delimiter, one of `extra`, or part
/// of a well-formed "%XX" escape.
bool isWellFormedURLPart(std::string_view part, std::string_view extra);

/// True when `scheme` is a letter followed by letters, digits, "+", "-" or ".".
bool isValidURLScheme(std::string_view scheme);

} // namespace sys::detail
