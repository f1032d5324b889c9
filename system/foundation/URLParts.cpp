/*
 * Cuts a URL reference into encoded parts and joins such parts back into text. Parsing takes the
 * fragment off first, then the query, then the scheme and authority, and what remains is the path.
 * A part is checked before it is stored, and the first malformed one ends the parse with no
 * result. Composing checks nothing and relies on the parts having been validated or encoded
 * beforehand.
 */
#include "system/foundation/URLParts.hpp"

#include "system/foundation/PercentEncoding.hpp"

#include <algorithm>
#include <cctype>

namespace sys::detail {
namespace {

// The cast matters because the <cctype> functions are undefined for negative char values other
// than EOF.
bool isHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool isUnreservedOrSubDelim(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
           std::string_view("-._~!$&'()*+,;=").find(c) != std::string_view::npos;
}

} // namespace

bool isWellFormedURLPart(std::string_view part, std::string_view extra) {
    for (std::size_t i = 0; i < part.size(); ++i) {
        const char c = part[i];
        if (c == '%') {
            // Both digits must lie inside the part: in "%4" the index i + 2 equals the size 2, so
            // the escape is refused before anything past the end is read.
            if (i + 2 >= part.size() || !isHex(part[i + 1]) || !isHex(part[i + 2])) {
                return false;
            }
            // Stops on the second digit, and the loop's own increment then steps past it.
            i += 2;
            continue;
        }
        if (!isUnreservedOrSubDelim(c) && extra.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

bool isValidURLScheme(std::string_view scheme) {
    if (scheme.empty() || std::isalpha(static_cast<unsigned char>(scheme[0])) == 0) {
        return false;
    }
    for (char c : scheme) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

namespace {

// A host in brackets is checked for its characters alone, not for the grouping of an IPv6 address.
// "[::1]" passes, while "[]" fails on its length.
bool isValidHost(std::string_view host) {
    if (!host.empty() && host.front() == '[') {
        if (host.size() < 3 || host.back() != ']') {
            return false;
        }
        for (char c : host.substr(1, host.size() - 2)) {
            if (!isHex(c) && c != ':' && c != '.') {
                return false;
            }
        }
        return true;
    }
    if (!isWellFormedURLPart(host, "")) {
        return false;
    }
    // a host that decodes to a control character, a blank or broken UTF-8 names no host
    const auto decoded = removingPercentEncoding(host);
    // Bytes from 0x80 up pass, so an encoded non-ASCII name is accepted, while "%20" decodes to
    // 0x20 and is refused.
    return decoded && std::none_of(decoded->begin(), decoded->end(), [](char c) {
               const auto byte = static_cast<unsigned char>(c);
               return byte <= 0x20 || byte == 0x7F;
           });
}

/// Splits "user:password@host:port" into `parts`; false when one of them is malformed.
bool parseAuthority(std::string_view authority, URLParts& parts) {
    // Cuts at the last "@". An earlier one lands in the user information, where it is not allowed
    // unescaped, so "a@b@c" is refused.
    const auto at = authority.rfind('@');
    if (at != std::string_view::npos) {
        const std::string_view userinfo = authority.substr(0, at);
        if (!isWellFormedURLPart(userinfo, ":")) {
            return false;
        }
        // The first colon divides, so "u:p:q" gives user "u" and password "p:q". "u:@h" has an
        // empty password, "u@h" has none.
        const auto colon = userinfo.find(':');
        parts.user = std::string(userinfo.substr(0, colon));
        if (colon != std::string_view::npos) {
            parts.password = std::string(userinfo.substr(colon + 1));
        }
        authority.remove_prefix(at + 1);
    }
    const auto portColon = authority.rfind(':');
    const auto ipLiteralEnd = authority.rfind(']');
    // Colons inside brackets belong to the address. In "[::1]:80" the last colon follows "]" and
    // starts a port; in "[::1]" it comes before "]", so there is no port.
    if (portColon != std::string_view::npos &&
        (ipLiteralEnd == std::string_view::npos || portColon > ipLiteralEnd)) {
        const std::string_view digits = authority.substr(portColon + 1);
        // Five digits keep the sum at 99999 or less, which cannot overflow an int; the range check
        // follows the loop.
        if (digits.size() > 5) {
            return false;
        }
        int port = 0;
        for (char c : digits) {
            if (std::isdigit(static_cast<unsigned char>(c)) == 0) {
                return false;
            }
            port = port * 10 + (c - '0');
        }
        if (port > 65535) {
            return false;
        }
        // A colon with no digits, as in "host:", is accepted and leaves the port absent, so
        // composing drops that colon.
        if (!digits.empty()) {
            parts.port = port;
        }
        authority = authority.substr(0, portColon);
    }
    if (!isValidHost(authority)) {
        return false;
    }
    parts.host = std::string(authority);
    return true;
}

} // namespace

std::optional<URLParts> URLParts::parse(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    URLParts parts;
    std::string_view rest = text;
    // The fragment goes first because it may itself hold "?", ":" and "/": "a#b?c" is path "a"
    // with fragment "b?c", not a query.
    if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
        const std::string_view fragment = rest.substr(hash + 1);
        if (!isWellFormedURLPart(fragment, ":@/?")) {
            return std::nullopt;
        }
        parts.fragment = std::string(fragment);
        rest = rest.substr(0, hash);
    }
    if (const auto question = rest.find('?'); question != std::string_view::npos) {
        const std::string_view query = rest.substr(question + 1);
        if (!isWellFormedURLPart(query, ":@/?")) {
            return std::nullopt;
        }
        parts.query = std::string(query);
        rest = rest.substr(0, question);
    }
    if (const auto colon = rest.find(':'); colon != std::string_view::npos) {
        const std::string_view scheme = rest.substr(0, colon);
        // A colon after a slash starts no scheme, so "a/b:c" is all path and the port colon of
        // "//h:80" is left for parseAuthority. Without a slash the text must be a valid scheme:
        // "1a:b" fails as a whole.
        if (scheme.find('/') == std::string_view::npos) {
            if (!isValidURLScheme(scheme)) {
                return std::nullopt;
            }
            parts.scheme = std::string(scheme);
            rest.remove_prefix(colon + 1);
        }
    }
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        // Query and fragment are already gone, so the authority ends at the next slash or at the
        // end of the text; the slash stays with the path.
        const auto slash = rest.find('/');
        if (!parseAuthority(rest.substr(0, slash), parts)) {
            return std::nullopt;
        }
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    if (!isWellFormedURLPart(rest, ":@/")) {
        return std::nullopt;
    }
    parts.path = std::string(rest);
    return parts;
}

// User, password and port are written just when there is a host, and the password needs a user
// too. A delimiter depends on its part being present, not on its being non-empty, so "a?" keeps
// its "?".
std::string URLParts::compose() const {
    std::string text;
    if (scheme) {
        text += *scheme + ":";
    }
    if (host) {
        text += "//";
        if (user) {
            text += *user;
            if (password) {
                text += ":" + *password;
            }
            text += "@";
        }
        text += *host;
        if (port) {
            text += ":" + std::to_string(*port);
        }
    }
    text += path;
    if (query) {
        text += "?" + *query;
    }
    if (fragment) {
        text += "#" + *fragment;
    }
    return text;
}

} // namespace sys::detail
