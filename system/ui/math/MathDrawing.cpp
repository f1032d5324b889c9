#include "system/ui/math/MathDrawing.hpp"

#include "system/ui/graphics/DrawingContextImpl.hpp"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace sys::ui::math {

namespace {

// The math font as a Cairo font face over FreeType, made once: Cairo keeps the glyphs it
// rasterises per size, so a formula drawn again costs little more than copying them.
cairo_font_face_t* mathFontFace(const MathFont& font) {
    static cairo_font_face_t* const face = [&]() -> cairo_font_face_t* {
        FT_Library library = nullptr;
        FT_Face ftFace = nullptr;
        if (FT_Init_FreeType(&library) != 0 ||
            FT_New_Face(library, font.file().c_str(), 0, &ftFace) != 0) {
            return nullptr;
        }
        cairo_font_face_t* made = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
        // The FreeType face lives as long as the Cairo face, which lives for the process.
        static const cairo_user_data_key_t ownsFace{};
        cairo_font_face_set_user_data(made, &ownsFace, ftFace,
                                      [](void* face) { FT_Done_Face(static_cast<FT_Face>(face)); });
        return made;
    }();
    return face;
}

void setColour(cairo_t* cairo, const Color& color, bool dark) {
    const auto rgba = color.resolved(dark).rgba();
    cairo_set_source_rgba(cairo, rgba.red, rgba.green, rgba.blue, rgba.alpha);
}

// Draws glyph by glyph and rule by rule; coordinates are the context's (y down). One call per
// glyph keeps the cost to the glyphs' own pixels: Cairo composites a call of many glyphs
// through a mask as big as all of them, which for a formula of several rows is most of it.
// A box with a colour of its own draws itself and what it holds in it.
void drawBox(cairo_t* cairo, const MathBox& box, double x, double y, double& fontSize, bool dark) {
    const double left = x + box.x;
    const double baseline = y - box.y;
    if (box.color) {
        cairo_save(cairo);
        setColour(cairo, *box.color, dark);
    }
    switch (box.kind) {
    case MathBox::Kind::glyph: {
        if (box.fontSize != fontSize) {
            fontSize = box.fontSize;
            cairo_set_font_size(cairo, fontSize);
        }
        const cairo_glyph_t glyph{box.glyph, left, baseline};
        cairo_show_glyphs(cairo, &glyph, 1);
        break;
    }
    case MathBox::Kind::rule:
        cairo_rectangle(cairo, left, baseline - box.ascent, box.width, box.ascent + box.descent);
        cairo_fill(cairo);
        break;
    case MathBox::Kind::stroke:
        cairo_set_line_width(cairo, box.lineWidth);
        cairo_move_to(cairo, left, baseline + box.descent);
        cairo_line_to(cairo, left + box.width, baseline - box.ascent);
        cairo_stroke(cairo);
        break;
    case MathBox::Kind::list:
        for (const auto& child : box.children) {
            drawBox(cairo, child, left, baseline, fontSize, dark);
        }
        break;
    }
    if (box.color) {
        // The restored state has the font size from before the box: set the last one again.
        cairo_restore(cairo);
        if (fontSize > 0) {
            cairo_set_font_size(cairo, fontSize);
        }
    }
}

} // namespace

void drawMathBox(const MathBox& box, DrawingContext& context, Point origin, const Color& color) {
    const MathFont* font = MathFont::shared();
    cairo_font_face_t* face = font ? mathFontFace(*font) : nullptr;
    if (!face) {
        return;
    }
    cairo_t* cairo = context.impl().cairo;
    cairo_save(cairo);
    setColour(cairo, color, context.isDark());
    // The layout places every glyph exactly: no hinting of outlines or advances.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cairo, options);
    cairo_font_options_destroy(options);
    cairo_set_font_face(cairo, face);

    double fontSize = 0;
    drawBox(cairo, box, origin.x - box.x, origin.y + box.y, fontSize, context.isDark());
    cairo_restore(cairo);
}

} // namespace sys::ui::math
