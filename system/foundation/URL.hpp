// Stands for the platform's URL value: a parsed, percent-encoded URL text.
#pragma once

#include "system/foundation/URLParts.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sys {

/// An absolute or relative URL reference, kept as the text it was made from. Texts holding a
/// character a URL may not hold (a blank, a non-ASCII letter, "|" ...) are not URLs: encode
/// them first with `addingPercentEncoding`. Equal when the texts are equal.
class URL {
public:
    /// The URL of `text`, or nothing when the text is not a well-formed URL reference.
    static std::optional<URL> fromString(std::string_view text);
    /// A "file" URL for the file system path `path` (made absolute against the current folder),
    /// with a trailing "/" when the path names a folder on disk.
    static URL fileURLWithPath(std::string_view path);
    /// The same, told whether the path names a folder.
    static URL fileURLWithPath(std::string_view path, bool isDirectory);

    const std::string& absoluteString() const noexcept { return text_; }
    std::optional<std::string> scheme() const { return parts_.scheme; }
    /// The host, percent-decoded; nothing without an authority.
    std::optional<std::string> host() const;
    std::optional<int> port() const { return parts_.port; }
    /// The user name and password of the authority, as written; nothing when absent.
    std::optional<std::string> user() const { return parts_.user; }
    std::optional<std::string> password() const { return parts_.password; }
    /// The path, percent-decoded, without a trailing "/" (except for the root path "/").
    std::string path() const;
    /// The query, percent-encoded as it stands in the text.
    std::optional<std::string> query() const { return parts_.query; }
    std::optional<std::string> fragment() const { return parts_.fragment; }
    /// The last segment of `path()`: "/" for the root, "" for an empty path.
    std::string lastPathComponent() const;
    bool isFileURL() const { return parts_.scheme == "file"; }
    /// True for an "http" or "https" URL (in any case) with a host: a web address that the
    /// app may fetch.
    bool isWebURL() const;
    /// True when both URLs have the same scheme, host and port (letter case aside).
    bool hasSameOrigin(const URL& other) const;

    /// The reference resolved against this URL as its base, as RFC 3986 (section 5.2) resolves
    /// relative references: a path is merged with the base's and its "." and ".." segments
    /// removed, a reference with a scheme or an authority replaces those of the base. Nothing
    /// when this URL has no scheme or the reference is not a URL reference.
    std::optional<URL> resolving(std::string_view reference) const;

    /// This URL with `component` added as the path's last part, joined with exactly one "/".
    /// The component is percent-encoded for a path; its own "/" stay path separators. The query
    /// and fragment stay as they were.
    URL appendingPathComponent(std::string_view component) const;
    /// The same, with a trailing "/" when `isDirectory`.
    URL appendingPathComponent(std::string_view component, bool isDirectory) const;

    /// The text without its user-info (user name and password), query and fragment: for
    /// descriptions and logs, which must not show secrets such as keys carried in query items.
    std::string redactedString() const;
    /// This URL without the user name and password of its authority.
    URL withoutUserInfo() const;

    friend bool operator==(const URL& a, const URL& b) { return a.text_ == b.text_; }

private:
    friend class URLComponents;
    explicit URL(detail::URLParts parts);

    detail::URLParts parts_;
    std::string text_;
};

} // namespace sys

template <>
struct std::hash<sys::URL> {
    std::size_t operator()(const sys::URL& url) const noexcept {
        return std::hash<std::string>()(url.absoluteString());
    }
};
