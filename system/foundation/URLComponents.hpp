// Stands for the platform's URL components: a URL built or taken apart part by part.
#pragma once

#include "system/foundation/URL.hpp"
#include "system/foundation/URLParts.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

/// One name=value pair of a query; a pair written without "=" has no value.
struct URLQueryItem {
    std::string name;
    std::optional<std::string> value;

    friend bool operator==(const URLQueryItem&, const URLQueryItem&) = default;
};

/// The parts of a URL, each readable and writable decoded or percent-encoded. Setting a decoded
/// part encodes what that part may not hold; reading it decodes.
class URLComponents {
public:
    URLComponents() = default;
    explicit URLComponents(const URL& url)
        : parts_(url.parts_) {}
    /// The components of `text`, or nothing when it is not a well-formed URL reference.
    static std::optional<URLComponents> fromString(std::string_view text);

    /// The URL of the components; nothing when the path does not fit the authority (a host
    /// with a path not starting with "/", or no host with a path starting with "//").
    std::optional<URL> url() const;
    /// The text of `url()`.
    std::optional<std::string> string() const;

    const std::optional<std::string>& scheme() const noexcept { return parts_.scheme; }
    /// Sets the scheme; throws `std::invalid_argument` for one that is not a letter followed by
    /// letters, digits, "+", "-" or ".".
    void setScheme(std::optional<std::string> scheme);

    std::optional<std::string> host() const;
    void setHost(std::optional<std::string> host);
    const std::optional<std::string>& percentEncodedHost() const noexcept { return parts_.host; }

    const std::optional<int>& port() const noexcept { return parts_.port; }
    /// Sets the port; throws `std::invalid_argument` for one outside 0...65535.
    void setPort(std::optional<int> port);

    std::string path() const;
    void setPath(std::string_view path);
    const std::string& percentEncodedPath() const noexcept { return parts_.path; }
    /// Sets the encoded path; throws `std::invalid_argument` for text not well-formed there.
    void setPercentEncodedPath(std::string_view path);

    std::optional<std::string> query() const;
    void setQuery(std::optional<std::string> query);
    const std::optional<std::string>& percentEncodedQuery() const noexcept { return parts_.query; }
    /// Sets the encoded query; throws `std::invalid_argument` for text not well-formed there.
    void setPercentEncodedQuery(std::optional<std::string> query);

    std::optional<std::string> fragment() const;
    void setFragment(std::optional<std::string> fragment);

    /// The query split at "&" into items, each split at its first "="; names and values
    /// decoded ("+" stays "+"). Nothing without a query.
    std::optional<std::vector<URLQueryItem>> queryItems() const;
    /// Replaces the query with the items in order, names and values encoded with
    /// `URLCharacterSet::urlQueryItemAllowed` (so "+" is sent unencoded); nothing removes it.
    void setQueryItems(std::optional<std::vector<URLQueryItem>> items);
    /// The items as they stand in the query, still encoded.
    std::optional<std::vector<URLQueryItem>> percentEncodedQueryItems() const;
    /// Replaces the query with items already encoded by the caller (for instance with
    /// `URLCharacterSet::urlQueryItemStrictAllowed`, which encodes "+" as "%2B"). Throws
    /// `std::invalid_argument` for an item holding "&", "#", "=" in its name, or a character
    /// or escape not well-formed in a query.
    void setPercentEncodedQueryItems(std::optional<std::vector<URLQueryItem>> items);

private:
    detail::URLParts parts_;
};

} // namespace sys
