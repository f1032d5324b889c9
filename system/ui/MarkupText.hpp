// Turns the little HTML that server texts carry (titles, snippets, descriptions) into attributed
// text: entities are decoded and tags dropped; no web engine is involved.
#pragma once

#include "system/ui/AttributedString.hpp"

#include <string>
#include <string_view>

namespace sys::ui {

// The text of `markup` with tags dropped (a `<br>` and the end of a `<p>` become line breaks),
// named and numeric entities decoded (an unknown or unterminated entity stays as written, a
// numeric one naming no character becomes U+FFFD) and runs of white space shown as one space,
// as a browser would. Markup that cannot be read as such (a tag or comment that never closes)
// is shown as the plain text it is. Runs in time linear in the size of the markup.
std::string plainTextFromMarkup(std::string_view markup);

// The same text as one run of `attributes`.
AttributedString attributedStringFromMarkup(std::string_view markup,
                                            const TextAttributes& attributes = {});

} // namespace sys::ui
