/*
 * Holds a URL in two forms, its split parts and its whole text: most accessors read the parts,
 * while comparison uses the text. Methods that derive a URL fill in a set of parts and pass it to
 * the private constructor, which composes the text from them. Resolving a reference relies on two
 * helpers, one that merges paths and one that removes dot segments. Paths are percent-encoded when
 * they are put in and decoded when they are read through path().
 */
#include "system/foundation/URL.hpp"

#include "system/foundation/PercentEncoding.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace sys {

// The text is composed from the member parts_, not from the moved-from parameter, so parts_ must
// stay declared before text_ in the class.
URL::URL(detail::URLParts parts)
    : parts_(std::move(parts))
    , text_(parts_.compose()) {}

std::optional<URL> URL::fromString(std::string_view text) {
    auto parts = detail::URLParts::parse(text);
    if (!parts) {
        return std::nullopt;
    }
    URL url(std::move(*parts));
    url.text_ = std::string(text); // keeps the text as given, e.g. an empty port "h:/"
    return url;
}

URL URL::fileURLWithPath(std::string_view path) {
    std::error_code error;
    // The overload with an error code does not throw for a missing path; such a path counts as no
    // folder.
    const bool isDirectory = std::filesystem::is_directory(std::filesystem::path(path), error);
    return fileURLWithPath(path, isDirectory);
}

URL URL::fileURLWithPath(std::string_view path, bool isDirectory) {
    std::string absolute(path);
    // With the current folder "/srv/data", "a.txt" becomes "/srv/data/a.txt". If the current
    // folder cannot be found, its text is empty and the path is put below "/".
    if (absolute.empty() || absolute.front() != '/') {
        std::error_code error;
        std::string folder = std::filesystem::current_path(error).string();
        if (folder.empty() || folder.back() != '/') {
            folder += '/';
        }
        absolute = folder + absolute;
    }
    if (isDirectory && absolute.back() != '/') {
        absolute += '/';
    }
    detail::URLParts parts;
    parts.scheme = "file";
    // Present but empty, so host() gives "" for a file URL, not nothing.
    parts.host = "";
    parts.path = addingPercentEncoding(absolute, URLCharacterSet::urlPathAllowed);
    return URL(std::move(parts));
}

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        // std::tolower is undefined for negative values, which a plain char may hold, hence the
        // casts.
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// RFC 3986 section 5.2.4: the path without its "." and ".." segments, in one pass.
std::string removingDotSegments(std::string_view input) {
    // For "/a/b/../c" the output grows to "/a/b", then "/../" cuts it back to "/a" and leaves
    // "/c", which gives "/a/c". A ".." with nothing left to cut is dropped.
    std::string output;
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./")) {
            input.remove_prefix(2);
        } else if (input.starts_with("/./")) {
            // Two of the three characters go; the second "/" stays to open the next segment.
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../") || input == "/..") {
            // A final "/.." leaves a "/", so "/a/b/.." gives "/a/".
            input = input.size() == 3 ? std::string_view("/") : input.substr(3);
            const auto last = output.rfind('/');
            output.erase(last == std::string::npos ? 0 : last);
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            // The search starts at 1 so that a leading "/" belongs to its segment. At least one
            // character is consumed each time, which lets the loop end.
            const auto next = input.find('/', 1);
            const auto segment = input.substr(0, next);
            output += segment;
            input.remove_prefix(segment.size());
        }
    }
    return output;
}

// RFC 3986 section 5.2.3: a relative path put in the place of the base path's last segment.
std::string mergedPath(const detail::URLParts& base, std::string_view reference) {
    if (base.host && base.path.empty()) {
        return "/" + std::string(reference);
    }
    // Base "/a/b" with "c" gives "/a/c"; a base without a slash is replaced entirely.
    const auto slash = base.path.rfind('/');
    return (slash == std::string::npos ? std::string() : base.path.substr(0, slash + 1)) +
           std::string(reference);
}

} // namespace

bool URL::isWebURL() const {
    return parts_.scheme &&
           (equalsIgnoringCase(*parts_.scheme, "http") ||
            equalsIgnoringCase(*parts_.scheme, "https")) &&
           parts_.host && !parts_.host->empty();
}

bool URL::hasSameOrigin(const URL& other) const {
    const auto same = [](const std::optional<std::string>& a, const std::optional<std::string>& b) {
        // An absent part matches only an absent one, and the values are read only when both exist.
        return a.has_value() == b.has_value() && (!a || equalsIgnoringCase(*a, *b));
    };
    return same(parts_.scheme, other.parts_.scheme) && same(host(), other.host()) &&
           parts_.port == other.parts_.port;
}

std::optional<URL> URL::resolving(std::string_view reference) const {
    // An empty reference is the base itself (without its fragment); parse refuses empty texts.
    auto relative =
        reference.empty() ? std::optional(detail::URLParts{}) : detail::URLParts::parse(reference);
    if (!parts_.scheme || !relative) {
        return std::nullopt;
    }
    detail::URLParts target;
    // A reference with a scheme takes nothing from the base, so it returns before the base's
    // scheme is set below.
    if (relative->scheme) {
        target = std::move(*relative);
        target.path = removingDotSegments(target.path);
        return URL(std::move(target));
    }
    // With an authority, as in "//other/x", only the scheme comes from the base.
    if (relative->host) {
        target = std::move(*relative);
        target.path = removingDotSegments(target.path);
    } else {
        target.user = parts_.user;
        target.password = parts_.password;
        target.host = parts_.host;
        target.port = parts_.port;
        if (relative->path.empty()) {
            target.path = parts_.path;
            target.query = relative->query ? relative->query : parts_.query;
        } else {
            const std::string path = relative->path.starts_with('/')
                                         ? relative->path
                                         : mergedPath(parts_, relative->path);
            target.path = removingDotSegments(path);
            target.query = relative->query;
        }
        target.fragment = relative->fragment;
    }
    target.scheme = parts_.scheme;
    return URL(std::move(target));
}

std::optional<std::string> URL::host() const {
    if (!parts_.host) {
        return std::nullopt;
    }
    // Falls back to the encoded text when it cannot be decoded.
    return removingPercentEncoding(*parts_.host).value_or(*parts_.host);
}

std::string URL::path() const {
    std::string decoded = removingPercentEncoding(parts_.path).value_or(parts_.path);
    if (decoded.size() > 1 && decoded.back() == '/') {
        decoded.pop_back();
    }
    return decoded;
}

std::string URL::lastPathComponent() const {
    const std::string full = path();
    if (full.empty() || full == "/") {
        return full;
    }
    // Without a slash, rfind returns npos and adding 1 wraps to 0, so the whole path is returned.
    return full.substr(full.rfind('/') + 1);
}

URL URL::appendingPathComponent(std::string_view component) const {
    detail::URLParts parts = parts_;
    std::string_view rest = component;
    const bool baseEndsWithSlash = !parts.path.empty() && parts.path.back() == '/';
    // Base "/a/" with "/b" gives "/a/b". A base without a final slash gets one unless the
    // component brings its own, and an empty path without a host gets none, so the result stays
    // relative.
    if (baseEndsWithSlash) {
        while (rest.starts_with('/')) {
            rest.remove_prefix(1);
        }
    } else if (!rest.starts_with('/') && (!parts.path.empty() || parts.host)) {
        parts.path += '/';
    }
    parts.path += addingPercentEncoding(rest, URLCharacterSet::urlPathAllowed);
    return URL(std::move(parts));
}

URL URL::appendingPathComponent(std::string_view component, bool isDirectory) const {
    URL appended = appendingPathComponent(component);
    if (isDirectory && !appended.parts_.path.ends_with('/')) {
        // The parts change after construction here, so the text has to be composed again to match
        // them.
        appended.parts_.path += '/';
        appended.text_ = appended.parts_.compose();
    }
    return appended;
}

std::string URL::redactedString() const {
    detail::URLParts parts = parts_;
    parts.user.reset();
    parts.password.reset();
    parts.query.reset();
    parts.fragment.reset();
    return parts.compose();
}

URL URL::withoutUserInfo() const {
    // Returning the URL itself keeps its text exactly as given, which composing it again might
    // not.
    if (!parts_.user && !parts_.password) {
        return *this;
    }
    detail::URLParts parts = parts_;
    parts.user.reset();
    parts.password.reset();
    return URL(std::move(parts));
}

} // namespace sys
