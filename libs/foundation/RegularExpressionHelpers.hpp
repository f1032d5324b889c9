// Whole-text matching with a regular expression.
#pragma once

#include "system/foundation/RegularExpression.hpp"

#include <optional>
#include <string_view>

namespace tamblin {

// The first match, in the order the search reports them, whose overall range covers the whole
// text (measured in UTF-16 code units); nothing when no match does.
std::optional<sys::RegularExpression::Match> wholeMatch(const sys::RegularExpression& expression,
                                                        std::string_view text);

} // namespace tamblin
