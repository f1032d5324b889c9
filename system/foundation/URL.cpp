#include "system/foundation/URL.hpp"

#include "system/foundation/PercentEncoding.hpp"

#include <filesystem>
#include <system_error>

namespace sys {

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
    const bool isDirectory = std::filesystem::is_directory(std::filesystem::path(path), error);
    return fileURLWithPath(path, isDirectory);
}

URL URL::fileURLWithPath(std::string_view path, bool isDirectory) {
    std::string absolute(path);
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
    parts.host = "";
    parts.path = addingPercentEncoding(absolute, URLCharacterSet::urlPathAllowed);
    return URL(std::move(parts));
}

std::optional<std::string> URL::host() const {
    if (!parts_.host) {
        return std::nullopt;
    }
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
    return full.substr(full.rfind('/') + 1);
}

URL URL::appendingPathComponent(std::string_view component) const {
    detail::URLParts parts = parts_;
    std::string_view rest = component;
    const bool baseEndsWithSlash = !parts.path.empty() && parts.path.back() == '/';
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
    if (!parts_.user && !parts_.password) {
        return *this;
    }
    detail::URLParts parts = parts_;
    parts.user.reset();
    parts.password.reset();
    return URL(std::move(parts));
}

} // namespace sys
