/*
 * Renders a photo into a fixed portrait frame and encodes that frame as a JPEG. The background is
 * one colour sampled from the photo itself, so the photo's edges blend into the page around it.
 */
#include "Velmora/App/Driving/PhoneShot.hpp"

#include "system/ui/graphics/DrawingContext.hpp"
#include "system/ui/graphics/ImageCodec.hpp"

#include <algorithm>

namespace velmora::driving {

namespace {

constexpr sys::ui::Size frameSize{1080, 2340};
// the viewfinder's part of the frame: its centre and the box the photo is fitted into
constexpr sys::ui::Point finderCentre{540, 778};
constexpr sys::ui::Size finderBox{900, 675};

// The colour near the photo's top left corner, where the paper shows.
sys::ui::Color paperColour(const sys::ui::Image& photo) {
    const auto width = static_cast<std::size_t>(photo.pixelWidth());
    const auto height = static_cast<std::size_t>(photo.pixelHeight());
    if (width == 0 || height == 0) {
        return sys::ui::Color::white();
    }
    // Clamped to the last column and row, so a photo smaller than 21 pixels either way is still
    // read inside its bounds.
    const std::size_t x = std::min<std::size_t>(20, width - 1);
    const std::size_t y = std::min<std::size_t>(20, height - 1);
    // Pixels lie row by row at four bytes each; the fourth byte is left out and the colour is made
    // opaque.
    const auto pixel = photo.pixels().subspan((y * width + x) * 4, 3);
    return sys::ui::Color::sRGB(pixel[0] / 255.0, pixel[1] / 255.0, pixel[2] / 255.0, 1);
}

} // namespace

sys::Data phoneShot(const sys::ui::Image& photo) {
    const auto size = photo.size();
    // The smaller ratio keeps the whole photo inside the box: 3000 × 4000 gives min(0.3, 0.16875),
    // so it is drawn 506.25 × 675. An empty photo gets 0, which avoids a division by zero.
    const double fit = size.width > 0 && size.height > 0
                           ? std::min(finderBox.width / size.width, finderBox.height / size.height)
                           : 0;
    const sys::ui::Size drawn{size.width * fit, size.height * fit};
    const auto frame =
        sys::ui::ImageRenderer(frameSize, 1).image([&](sys::ui::DrawingContext& context) {
            context.fill(sys::ui::BezierPath::rect({{0, 0}, frameSize}), paperColour(photo));
            context.drawImage(
                photo,
                {{finderCentre.x - drawn.width / 2, finderCentre.y - drawn.height / 2}, drawn});
        });
    return sys::ui::ImageCodec::jpegData(frame, 0.92);
}

} // namespace velmora::driving
