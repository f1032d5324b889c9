// The live text engine: Pango over the installed fonts. Font names the app asks for map to an
// installed family (the system font, and any unknown name, to DejaVu Sans), so a missing font
// never stops the app. Safe to use from any thread.
#pragma once

#include "system/ui/graphics/TextEngine.hpp"

#include <memory>
#include <string>

namespace sys::ui {

class PangoTextEngine : public TextEngine {
public:
    class Impl;

    PangoTextEngine();
    ~PangoTextEngine() override;

    // The process's engine, made on first use.
    static std::shared_ptr<const PangoTextEngine> shared();
    // Makes the shared engine the current text measurer.
    static void install();

    Size measure(const AttributedString& text, const Font& font, double maxWidth,
                 int maximumLines) const override;
    double lineHeight(const Font& font) const override;
    double ascender(const Font& font) const override;
    double descender(const Font& font) const override;
    // What a laid-out line holds beyond the font's ascent and descent.
    double leading(const Font& font) const override;
    TextLayout layout(const AttributedString& text, const Font& font,
                      const TextContainer& container) const override;
    std::optional<std::size_t> characterIndex(const AttributedString& text, const Font& font,
                                              const TextContainer& container,
                                              Point point) const override;

    // The installed family drawn for `font`.
    std::string resolvedFamily(const Font& font) const;

    // For the renderer, which draws through the same layouts.
    Impl& impl() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace sys::ui
