// A captured photo's way to the upload: cut to the viewfinder's rectangle of interest in its
// stored rows and turned upright (mirrored ones flipped back), shrunk to fit 1024 × 1024,
// encoded as JPEG of quality 0.95.
#pragma once

#include "system/foundation/Data.hpp"
#include "system/ui/Image.hpp"
#include "system/ui/geometry/Rect.hpp"

#include <optional>

namespace velmora {

inline constexpr double uploadSide = 1024;
inline constexpr double uploadQuality = 0.95;

// The part of the photo's stored rows inside `normalised` (0…1 on both axes, clipped to the
// picture), turned upright at scale 1 in one pass; none for a photo whose pixels do not fill
// its size or an empty part.
std::optional<sys::ui::Image> cutToRectOfInterest(const sys::ui::Image& photo,
                                                  sys::ui::Rect normalised);

// The image shrunk to fit `maximumWidth` × `maximumHeight` points (kept when it fits), drawn at
// scale 1.
sys::ui::Image resizedToFit(const sys::ui::Image& image, double maximumWidth, double maximumHeight);

// The JPEG sent for recognition; empty when the image has no pixels.
sys::Data uploadJpeg(const sys::ui::Image& image);

} // namespace velmora
