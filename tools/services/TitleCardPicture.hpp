// The pictures of the local services' fixtures (video thumbnails, article and quiz category
// pictures): a title on a coloured card, a lesson's title beside a graph, or a category's
// initial on a coloured tile, drawn by the project's renderer as PNG, each drawn once and then
// served from memory.
#pragma once

#include "system/foundation/Data.hpp"

#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace tools {

/// A `width` × `height` PNG of the title; the card's colour follows from `seed`.
sys::Data titleCardPicture(const std::string& title, int width, int height, std::size_t seed);

/// A `width` × `height` video thumbnail: a 16:9 frame of the card's colour, with black bands
/// above and below it when the picture is taller, as the video service's 4:3 sizes have; the
/// title on the frame's left beside a drawn graph.
sys::Data videoThumbnailPicture(const std::string& title, int width, int height, std::size_t seed);

/// A `side` × `side` PNG of the title's first letter on a rounded tile, in the colour that
/// `titleCardPicture` gives the same `seed`.
sys::Data iconPicture(const std::string& title, int side, std::size_t seed);

/// Pictures by name, each drawn on its first request; safe to use from the server's threads.
class DrawnPictures {
public:
    const sys::Data& picture(const std::string& name, const std::function<sys::Data()>& draw);

private:
    std::mutex mutex_;
    std::map<std::string, sys::Data> drawn_;
};

} // namespace tools
