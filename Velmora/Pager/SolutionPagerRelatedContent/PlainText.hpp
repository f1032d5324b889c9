// Remote titles and snippets as plain text: markup removed, character references decoded.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

/// `text` without its tags ("<span class=...>", "</b>") and with its character references
/// decoded ("&amp;", "&quot;", "&#39;", "&#x2013;"). An unknown or malformed reference stays as
/// written; a "<" that opens no tag stays too. Nothing is interpreted beyond that.
std::string plainText(std::string_view text);

} // namespace velmora
