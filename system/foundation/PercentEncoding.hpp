// Stands for the platform's percent-encoding of texts and its URL character sets.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sys {

/// The sets of characters that stay as they are when a text is percent-encoded. Every byte
/// outside the set (and every byte of a non-ASCII character) becomes "%" and two upper-case
/// hexadecimal digits.
enum class URLCharacterSet {
    urlQueryAllowed,    ///< letters, digits and -._~!$&'()*+,;=:@/?
    urlFragmentAllowed, ///< the same as urlQueryAllowed
    urlPathAllowed,     ///< letters, digits and -._~!$&'()*+,=:@/ (";" is encoded)
    urlHostAllowed,     ///< letters, digits and -._~!$&'()*+,;=:[]
    /// What a query item's name or value keeps when URL components encode it: urlQueryAllowed
    /// without "&" and "=". "+" stays unencoded, so a server reading "+" as a blank sees one.
    urlQueryItemAllowed,
    /// urlQueryItemAllowed without "+", for callers whose values must keep a literal "+"
    /// (it becomes "%2B").
    urlQueryItemStrictAllowed,
    /// One path segment: urlPathAllowed without "/".
    urlPathComponentAllowed,
    /// Letters, digits and -._~ only, so that "+", "&", "=", "/" and blanks reach a server as
    /// they were given.
    urlUnreservedAllowed,
    /// urlUnreservedAllowed and "/", for paths whose segments are encoded that way.
    urlUnreservedPathAllowed,
};

/// True when `c` stays unencoded under `set`.
bool isInCharacterSet(char c, URLCharacterSet set);

/// `text` with every byte outside `set` percent-encoded.
std::string addingPercentEncoding(std::string_view text, URLCharacterSet set);

/// `text` with every "%XX" escape decoded; nothing when an escape is malformed or the decoded
/// bytes are not valid UTF-8. "+" is left as it is.
std::optional<std::string> removingPercentEncoding(std::string_view text);

} // namespace sys
