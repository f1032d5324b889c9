#include "system/ui/math/MathDrawing.hpp"

#include "system/ui/graphics/DrawingContextImpl.hpp"

namespace sys::ui::math {

namespace {

void appendOutline(cairo_t* cairo, const std::vector<OutlineStep>& outline) {
    for (const auto& step : outline) {
        switch (step.kind) {
        case OutlineStep::Kind::moveTo:
            cairo_move_to(cairo, step.x, step.y);
            break;
        case OutlineStep::Kind::lineTo:
            cairo_line_to(cairo, step.x, step.y);
            break;
        case OutlineStep::Kind::curveTo:
            cairo_curve_to(cairo, step.x1, step.y1, step.x2, step.y2, step.x, step.y);
            break;
        case OutlineStep::Kind::close:
            cairo_close_path(cairo);
            break;
        }
    }
}

// Fills glyph by glyph (an outline is in ems, y upwards): outlines and rules that overlap (the
// pieces of an assembly, a radical's sign and bar) may wind in opposite directions and would
// cancel each other in one fill.
void fillBox(cairo_t* cairo, const MathFont& font, const MathBox& box, double x, double y) {
    const double left = x + box.x;
    const double baseline = y - box.y;
    if (box.kind == MathBox::Kind::list) {
        for (const auto& child : box.children) {
            fillBox(cairo, font, child, left, baseline);
        }
        return;
    }
    if (box.kind == MathBox::Kind::glyph) {
        cairo_save(cairo);
        cairo_translate(cairo, left, baseline);
        cairo_scale(cairo, box.fontSize, -box.fontSize);
        appendOutline(cairo, font.outline(box.glyph));
        cairo_restore(cairo);
    } else {
        cairo_rectangle(cairo, left, baseline - box.ascent, box.width, box.ascent + box.descent);
    }
    cairo_fill(cairo);
}

} // namespace

void drawMathBox(const MathBox& box, DrawingContext& context, Point origin, const Color& color) {
    const MathFont* font = MathFont::shared();
    if (!font) {
        return;
    }
    cairo_t* cairo = context.impl().cairo;
    const auto rgba = color.resolved(context.isDark()).rgba();
    cairo_save(cairo);
    cairo_set_source_rgba(cairo, rgba.red, rgba.green, rgba.blue, rgba.alpha);
    cairo_set_fill_rule(cairo, CAIRO_FILL_RULE_WINDING);
    cairo_new_path(cairo);
    fillBox(cairo, *font, box, origin.x - box.x, origin.y + box.y);
    cairo_restore(cairo);
}

} // namespace sys::ui::math
