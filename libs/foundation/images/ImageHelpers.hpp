// Image conveniences over RGBA pixels: orientation fix, resizing, centre cropping to an aspect,
// solid-colour images, the image of a layer and an alpha copy. Orientation, resizing and cropping
// are the renderer's image transforms (turned upright, smoothly filtered); an image without pixels,
// or with pixels that do not fill its size and scale, draws as transparent: the result has no
// pixels.
#pragma once

#include "system/ui/Image.hpp"
#include "system/ui/Layer.hpp"
#include "system/ui/geometry/Color.hpp"
#include "system/ui/geometry/Size.hpp"

#include <memory>
#include <optional>

namespace tamblin {

using ImagePointer = std::shared_ptr<const sys::ui::Image>;

// The image itself when it is already upright, else a copy turned upright.
ImagePointer fixedOrientation(const ImagePointer& image);

// The image drawn at `size` (fitted inside it when keeping the aspect ratio), at `scale` or the
// main screen's native scale (read on the main thread).
ImagePointer resized(const ImagePointer& image, sys::ui::Size size, bool keepingAspectRatio,
                     std::optional<double> scale = std::nullopt);

// The centre of the image cut to the aspect ratio of `size`, drawn at `size` (scale 1). An image
// without pixels, or a size without an aspect ratio, comes back unchanged.
ImagePointer croppedToAspect(const ImagePointer& image, sys::ui::Size size);

// An image of `size` filled with `color`, at the main screen's native scale.
ImagePointer imageWithColor(sys::ui::Color color, sys::ui::Size size);

// The layer drawn into an image of `size` (scale 1, light colours). The layer takes the frame at
// the origin with that size, and keeps it. Nothing when the size holds no pixel.
ImagePointer imageWithLayer(sys::ui::Layer& layer, sys::ui::Size size);

// The image with every pixel's alpha multiplied by `alpha`.
ImagePointer withAlpha(const ImagePointer& image, double alpha);

} // namespace tamblin
