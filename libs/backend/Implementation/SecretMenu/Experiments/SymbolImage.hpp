// The system symbol images of the experiments views ("star", "star.fill", "checkmark",
// "magnifyingglass"), drawn as glyphs of the installed fonts: the UI stand-in has no symbol
// catalogue.
#pragma once

#include "system/ui/declarative/ViewValue.hpp"

#include <string>

namespace kestrin {

// The glyph that draws the symbol.
std::string symbolGlyph(const std::string& name);
// The symbol as an image view, identified by its name.
sys::ui::declarative::ViewValue symbolImage(const std::string& name);

} // namespace kestrin
