// The pictures of the local services' fixtures (video thumbnails, article and quiz category
// pictures): a title on a coloured card, drawn by the project's renderer as PNG.
#pragma once

#include "system/foundation/Data.hpp"

#include <string>

namespace tools {

/// A `width` × `height` PNG of the title; the card's colour follows from `seed`.
sys::Data titleCardPicture(const std::string& title, int width, int height, std::size_t seed);

} // namespace tools
