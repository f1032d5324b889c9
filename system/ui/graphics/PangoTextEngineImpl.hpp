// The Pango side of PangoTextEngine, shared with the renderer that draws its layouts.
#pragma once

#include "system/ui/geometry/Color.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"

#include <mutex>
#include <pango/pangocairo.h>
#include <set>

namespace sys::ui {

class PangoTextEngine::Impl {
public:
    Impl();
    ~Impl();

    std::string resolvedFamily(const std::string& name) const;
    // How far the font reaches below the baseline, as its metrics say (positive).
    double descent(const Font& font) const;
    TextLayout layout(const AttributedString& text, const Font& font,
                      const TextContainer& container) const;
    std::optional<std::size_t> characterIndex(const AttributedString& text, const Font& font,
                                              const TextContainer& container, Point point) const;
    // Draws the laid-out text with its top-left corner at `origin`, moved down by half of what
    // `centringHeight` leaves beside the text's height when given, in `color` where the text
    // has no colour of its own; colours resolved for the dark style when `dark`.
    void draw(cairo_t* cairo, const AttributedString& text, const Font& font,
              const TextContainer& container, Point origin, std::optional<double> centringHeight,
              const Color& color, bool dark) const;

private:
    struct Built;
    Built build(const AttributedString& text, const Font& font, const TextContainer& container,
                bool dark) const;
    PangoFontDescription* describe(const Font& font) const;

    mutable std::mutex mutex_;
    PangoFontMap* fontMap_;
    PangoContext* context_;
    std::set<std::string> families_; // lower-case names of the installed families
};

} // namespace sys::ui
