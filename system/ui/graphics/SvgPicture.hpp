// Vector pictures of the bundle: SVG documents drawn by librsvg into an image's pixels.
#pragma once

#include "system/ui/Image.hpp"

#include <span>
#include <stdexcept>
#include <string>

namespace sys::ui {

// Why an SVG document could not be drawn.
class SvgPictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The document drawn at `scale`: its size in points is the document's own width and height (in
// CSS pixels, one to a point), its pixels that size times `scale`. Throws `SvgPictureError` for
// data that is no SVG, a document with no size of its own or one larger than
// `ImageCodec::maximumPixels` at that scale.
Image drawSvgPicture(std::span<const char> document, double scale);

} // namespace sys::ui
