// The image helpers: drawing the orientation into the pixels, resizing and cropping.
#pragma once

#include "system/ui/Image.hpp"
#include "system/ui/geometry/Rect.hpp"

#include <utility>

namespace sys::ui {

// Where the pixel shown at (x, y) of an image in `orientation` lies in its stored rows, for a
// stored picture of `storedWidth` × `storedHeight` pixels.
std::pair<int, int> storedPixelPosition(ImageOrientation orientation, int x, int y, int storedWidth,
                                        int storedHeight);

// The image with its orientation drawn into the pixels and the orientation `up`; the same image
// when it is up already.
Image orientationFixed(const Image& image);

// The image drawn at `size` points and `scale` (the image's own when 0), smoothly filtered.
Image resized(const Image& image, Size size, double scale = 0);

// The part of the image (as shown) inside `rect`, in points; the rectangle is first clipped to
// the image. An empty result has a zero size and no pixels.
Image cropped(const Image& image, Rect rect);

} // namespace sys::ui
