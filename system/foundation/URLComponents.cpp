/*
 * Edits a URL part by part over one detail::URLParts, whose text parts are held percent-encoded.
 * Setters that take decoded text encode it before storing, while those that take encoded text
 * check it and throw, and the decoding getters work on a copy on the way out. Query items have no
 * storage of their own: they are split out of the query string and joined back into it on request.
 * Whether path and host fit together is tested in url(), not in the setters, so parts can be set
 * in any order.
 */
#include "system/foundation/URLComponents.hpp"

#include "system/foundation/PercentEncoding.hpp"

#include <stdexcept>

namespace sys {
namespace {

// These match the extra characters URLParts::parse accepts in a path and in a query, so the
// encoded setters and the parser agree.
constexpr std::string_view kPathExtra = ":@/";
constexpr std::string_view kQueryExtra = ":@/?";

// Text that cannot be decoded comes back still encoded, so a part that is present does not read as
// absent.
std::optional<std::string> decoded(const std::optional<std::string>& encoded) {
    if (!encoded) {
        return std::nullopt;
    }
    return removingPercentEncoding(*encoded).value_or(*encoded);
}

std::optional<std::string> encoded(const std::optional<std::string>& text, URLCharacterSet set) {
    if (!text) {
        return std::nullopt;
    }
    return addingPercentEncoding(*text, set);
}

// "a=1&b&c=x=y" gives a with "1", b without a value and c with "x=y". Empty stretches between "&"
// signs become items with an empty name.
std::vector<URLQueryItem> splitQuery(std::string_view query) {
    std::vector<URLQueryItem> items;
    std::size_t start = 0;
    while (true) {
        const auto end = query.find('&', start);
        // For the last pair `end` is npos, and the huge count left by the subtraction is cut by
        // substr to the rest of the query.
        const std::string_view pair = query.substr(start, end - start);
        const auto equals = pair.find('=');
        URLQueryItem item{std::string(pair.substr(0, equals)), std::nullopt};
        if (equals != std::string_view::npos) {
            item.value = std::string(pair.substr(equals + 1));
        }
        items.push_back(std::move(item));
        if (end == std::string_view::npos) {
            return items;
        }
        start = end + 1;
    }
}

// Adds no escaping, so callers must pass names and values in which "&", and "=" in a name, are
// already encoded. An empty value gives "a=", a missing one just "a".
std::string joinQuery(const std::vector<URLQueryItem>& items) {
    std::string query;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            query += '&';
        }
        query += items[i].name;
        if (items[i].value) {
            query += '=' + *items[i].value;
        }
    }
    return query;
}

void require(bool condition, const char* message) {
    if (!condition) {
        throw std::invalid_argument(message);
    }
}

} // namespace

std::optional<URLComponents> URLComponents::fromString(std::string_view text) {
    auto parts = detail::URLParts::parse(text);
    if (!parts) {
        return std::nullopt;
    }
    URLComponents components;
    components.parts_ = std::move(*parts);
    return components;
}

std::optional<URL> URLComponents::url() const {
    // Joined to the host "example", the path "a" would read back as the host "examplea".
    if (parts_.host && !parts_.path.empty() && parts_.path.front() != '/') {
        return std::nullopt;
    }
    // Without a host, the path "//a/b" would read back as host "a" with path "/b".
    if (!parts_.host && parts_.path.starts_with("//")) {
        return std::nullopt;
    }
    return URL(parts_);
}

std::optional<std::string> URLComponents::string() const {
    if (auto built = url()) {
        return built->absoluteString();
    }
    return std::nullopt;
}

void URLComponents::setScheme(std::optional<std::string> scheme) {
    // The check comes before the assignment, so a throw leaves the old scheme in place.
    require(!scheme || detail::isValidURLScheme(*scheme), "URLComponents: invalid scheme");
    parts_.scheme = std::move(scheme);
}

std::optional<std::string> URLComponents::host() const {
    return decoded(parts_.host);
}

void URLComponents::setHost(std::optional<std::string> host) {
    parts_.host = encoded(host, URLCharacterSet::urlHostAllowed);
}

void URLComponents::setPort(std::optional<int> port) {
    require(!port || (*port >= 0 && *port <= 65535), "URLComponents: invalid port");
    parts_.port = port;
}

std::string URLComponents::path() const {
    return removingPercentEncoding(parts_.path).value_or(parts_.path);
}

void URLComponents::setPath(std::string_view path) {
    parts_.path = addingPercentEncoding(path, URLCharacterSet::urlPathAllowed);
}

void URLComponents::setPercentEncodedPath(std::string_view path) {
    require(detail::isWellFormedURLPart(path, kPathExtra), "URLComponents: invalid encoded path");
    parts_.path = std::string(path);
}

std::optional<std::string> URLComponents::query() const {
    return decoded(parts_.query);
}

void URLComponents::setQuery(std::optional<std::string> query) {
    parts_.query = encoded(query, URLCharacterSet::urlQueryAllowed);
}

void URLComponents::setPercentEncodedQuery(std::optional<std::string> query) {
    require(!query || detail::isWellFormedURLPart(*query, kQueryExtra),
            "URLComponents: invalid encoded query");
    parts_.query = std::move(query);
}

std::optional<std::string> URLComponents::fragment() const {
    return decoded(parts_.fragment);
}

void URLComponents::setFragment(std::optional<std::string> fragment) {
    parts_.fragment = encoded(fragment, URLCharacterSet::urlFragmentAllowed);
}

// Splits first and decodes afterwards, so an escaped delimiter stays inside its item: "a=1%262"
// gives a with "1&2", not two items.
std::optional<std::vector<URLQueryItem>> URLComponents::queryItems() const {
    auto items = percentEncodedQueryItems();
    if (!items) {
        return std::nullopt;
    }
    for (auto& item : *items) {
        item.name = removingPercentEncoding(item.name).value_or(item.name);
        item.value = decoded(item.value);
    }
    return items;
}

void URLComponents::setQueryItems(std::optional<std::vector<URLQueryItem>> items) {
    if (!items) {
        // Nothing removes the query, whereas an empty list stores an empty one, which compose()
        // still writes as a bare "?".
        parts_.query.reset();
        return;
    }
    for (auto& item : *items) {
        item.name = addingPercentEncoding(item.name, URLCharacterSet::urlQueryItemAllowed);
        item.value = encoded(item.value, URLCharacterSet::urlQueryItemAllowed);
    }
    parts_.query = joinQuery(*items);
}

std::optional<std::vector<URLQueryItem>> URLComponents::percentEncodedQueryItems() const {
    if (!parts_.query) {
        return std::nullopt;
    }
    // splitQuery would turn an empty query into one item with an empty name, so that case is
    // answered here with an empty list.
    if (parts_.query->empty()) {
        return std::vector<URLQueryItem>{};
    }
    return splitQuery(*parts_.query);
}

void URLComponents::setPercentEncodedQueryItems(std::optional<std::vector<URLQueryItem>> items) {
    if (!items) {
        parts_.query.reset();
        return;
    }
    // Every item is checked before the query is touched, so one bad item leaves the old query
    // whole.
    for (const auto& item : *items) {
        // A name "a=b" with value "c" would read back as a with "b=c". Values may hold "=",
        // because the split is at the first one.
        const bool nameFits = item.name.find_first_of("&=") == std::string::npos &&
                              detail::isWellFormedURLPart(item.name, kQueryExtra);
        const bool valueFits =
            !item.value || (item.value->find('&') == std::string::npos &&
                            detail::isWellFormedURLPart(*item.value, kQueryExtra));
        require(nameFits && valueFits, "URLComponents: invalid percent-encoded query item");
    }
    parts_.query = joinQuery(*items);
}

} // namespace sys
