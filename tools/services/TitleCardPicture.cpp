/*
 * Draws simple pictures with the project's renderer and encodes them as PNG. The three drawing
 * functions derive margins, font sizes and positions from the requested size and share one
 * palette, so equal seeds give equal colours. They keep no state; DrawnPictures does, running a
 * caller's drawing function once for a name and answering later requests from its map.
 */
#include "tools/services/TitleCardPicture.hpp"

#include "system/ui/BezierPath.hpp"
#include "system/ui/graphics/DrawingContext.hpp"
#include "system/ui/graphics/ImageCodec.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace tools {
namespace {

// The remainder maps any seed to one of the five colours: seed 7 gives 7 % 5 = 2, the green {0.13,
// 0.52, 0.43}, as seeds 2 and 12 do.
sys::ui::Color cardColour(std::size_t seed) {
    static constexpr std::array<std::array<double, 3>, 5> cards{{
        {0.16, 0.38, 0.71},
        {0.55, 0.22, 0.52},
        {0.13, 0.52, 0.43},
        {0.80, 0.42, 0.12},
        {0.35, 0.35, 0.42},
    }};
    const auto& card = cards[seed % cards.size()];
    return sys::ui::Color::sRGB(card[0], card[1], card[2], 1);
}

} // namespace

sys::Data titleCardPicture(const std::string& title, int width, int height, std::size_t seed) {
    const sys::ui::Size size{static_cast<double>(width), static_cast<double>(height)};
    // At 480 by 270 the margin is 40, which leaves the text a width of 400, and the font size is
    // 30.
    const double margin = width / 12.0;
    const auto picture = sys::ui::ImageRenderer(size, 1).image([&](sys::ui::DrawingContext& page) {
        page.fill(sys::ui::BezierPath::rect({{0, 0}, size}), cardColour(seed));
        page.drawText(sys::ui::AttributedString(title),
                      sys::ui::Font("DejaVu Sans", height / 9.0, sys::ui::FontWeight::bold),
                      {margin, margin}, {width - 2 * margin, 4, std::nullopt},
                      sys::ui::Color::white());
    });
    return sys::ui::ImageCodec::pngData(picture);
}

sys::Data videoThumbnailPicture(const std::string& title, int width, int height, std::size_t seed) {
    const sys::ui::Size size{static_cast<double>(width), static_cast<double>(height)};
    // At 480 by 360 this is min(360, 270) = 270, so the frame starts at 45 and bands of 45 stay
    // black above and below it. A picture wider than 16:9, such as 640 by 200, gives min(200, 360)
    // = 200, and the frame covers all of it.
    const double frameHeight = std::min(size.height, size.width * 9 / 16);
    const sys::ui::Rect frame{{0, (size.height - frameHeight) / 2}, {size.width, frameHeight}};
    const double margin = frame.height() / 10;
    const sys::ui::Color chalk = sys::ui::Color::sRGB(0.96, 0.95, 0.88, 1);
    const auto picture = sys::ui::ImageRenderer(size, 1).image([&](sys::ui::DrawingContext& page) {
        page.fill(sys::ui::BezierPath::rect({{0, 0}, size}), sys::ui::Color::black());
        page.fill(sys::ui::BezierPath::rect(frame), cardColour(seed));
        // A graph on the right third of the frame: axes and a parabola through their crossing.
        const double left = frame.minX() + frame.width() * 0.64;
        const double right = frame.maxX() - margin;
        const double top = frame.minY() + margin;
        const double bottom = frame.maxY() - margin;
        const double middle = (left + right) / 2;
        sys::ui::BezierPath axes;
        axes.moveTo({left, bottom - margin});
        axes.lineTo({right, bottom - margin});
        axes.moveTo({middle, top});
        axes.lineTo({middle, bottom});
        // The lower bound of 1 keeps the lines from fading in small pictures: a frame 45 high
        // would otherwise give the axes a width of 0.5.
        page.stroke(axes, chalk.withAlphaComponent(0.5), std::max(1.0, frame.height() / 90));
        sys::ui::BezierPath parabola;
        parabola.moveTo({left + margin / 2, top});
        // The control points lie straight below the two ends, which makes the curve symmetric
        // about middle. Such a cubic goes three quarters of the way towards them: in a frame from
        // 45 to 315 it starts at 72, aims at 315 and turns at about 254, close to the horizontal
        // axis at 261.
        parabola.curveTo({right - margin / 2, top}, {left + margin / 2, bottom + margin},
                         {right - margin / 2, bottom + margin});
        page.stroke(parabola, sys::ui::Color::sRGB(1, 0.82, 0.35, 1),
                    std::max(1.0, frame.height() / 45));
        // The text's box ends at 0.6 of the frame's width and the graph starts at 0.64, so the two
        // stay apart: at a width of 480 that is 288 against 307.2.
        page.drawText(sys::ui::AttributedString(title),
                      sys::ui::Font("DejaVu Sans", frame.height() / 9, sys::ui::FontWeight::bold),
                      {frame.minX() + margin, frame.minY() + margin},
                      {frame.width() * 0.6 - margin, 3, std::nullopt}, chalk);
    });
    return sys::ui::ImageCodec::pngData(picture);
}

sys::Data iconPicture(const std::string& title, int side, std::size_t seed) {
    const double length = side;
    // An empty title has no front to take, hence the question mark. The cast to unsigned char is
    // needed because toupper is undefined for negative values other than EOF.
    const std::string initial =
        title.empty()
            ? "?"
            : std::string(
                  1, static_cast<char>(std::toupper(static_cast<unsigned char>(title.front()))));
    sys::ui::TextAttributes centred;
    centred.paragraphStyle = sys::ui::ParagraphStyle{sys::ui::TextAlignment::center};
    const auto picture =
        sys::ui::ImageRenderer({length, length}, 1).image([&](sys::ui::DrawingContext& tile) {
            tile.fill(sys::ui::BezierPath::roundedRect({{0, 0}, {length, length}}, length / 4),
                      cardColour(seed));
            tile.drawText(sys::ui::AttributedString(initial, centred),
                          sys::ui::Font("DejaVu Sans", length / 2, sys::ui::FontWeight::bold),
                          {0, length / 5}, {length, 1, std::nullopt}, sys::ui::Color::white());
        });
    return sys::ui::ImageCodec::pngData(picture);
}

// The lock is held while draw runs, so two requests for one name cannot both draw it, but requests
// for other names wait too, and draw must not call picture itself. draw is ignored for a known
// name, so the name has to stand for everything that shapes the picture. The reference stays valid
// as long as this object, since map entries do not move and none is erased. If draw throws,
// nothing is stored and the next request tries again.
const sys::Data& DrawnPictures::picture(const std::string& name,
                                        const std::function<sys::Data()>& draw) {
    const std::scoped_lock lock(mutex_);
    auto found = drawn_.find(name);
    if (found == drawn_.end()) {
        found = drawn_.emplace(name, draw()).first;
    }
    return found->second;
}

} // namespace tools
