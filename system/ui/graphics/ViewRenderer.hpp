// Draws a view tree into a picture as the platform composes it: backgrounds, alpha, corners with
// masked corners, borders, shadows, masks, gradient and shape layers, images with content modes
// and text, in the light or dark colours of each view's traits. Hidden views and views of no
// alpha draw nothing; subviews outside a clipping view are cut.
#pragma once

#include "system/ui/Image.hpp"
#include "system/ui/View.hpp"
#include "system/ui/graphics/DrawingContext.hpp"

namespace sys::ui {

// The view's bounds drawn into an image at `scale` (the main screen's when 0). Call on the main
// thread; the tree is laid out first.
Image render(View& view, double scale = 0);

// Draws the view and its subviews into `context`, in the view's bounds coordinates.
void drawViewHierarchy(const View& view, DrawingContext& context);

// Draws a layer and its sublayers (no views) in its own coordinates, its colours for `dark`.
void drawLayer(const Layer& layer, DrawingContext& context);

} // namespace sys::ui
