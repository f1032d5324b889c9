/*
 * Turns symbol names into text views through a fixed glyph table.
 */
#include "libs/backend/Implementation/SecretMenu/Experiments/SymbolImage.hpp"

#include <map>

namespace kestrin {

std::string symbolGlyph(const std::string& name) {
    // Built once, on the first call, and shared by later ones.
    static const std::map<std::string, std::string> glyphs{
        {"star", "☆"},
        {"star.fill", "★"},
        {"checkmark", "✓"},
        {"magnifyingglass", "⌕"},
    };
    // Looks up with find, as operator[] cannot be used on a const map.
    const auto found = glyphs.find(name);
    return found == glyphs.end() ? "" : found->second;
}

sys::ui::declarative::ViewValue symbolImage(const std::string& name) {
    return sys::ui::declarative::ViewValue::text(symbolGlyph(name)).accessibilityIdentifier(name);
}

} // namespace kestrin
