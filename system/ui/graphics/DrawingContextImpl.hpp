// The Cairo side of DrawingContext, for the view renderer.
#pragma once

#include "system/ui/graphics/DrawingContext.hpp"

#include <cairo.h>

namespace sys::ui {

struct DrawingContext::Impl {
    cairo_t* cairo;
    bool dark;
};

// Adds the path to the Cairo context's current path.
void appendPath(cairo_t* cairo, const BezierPath& path);

} // namespace sys::ui
