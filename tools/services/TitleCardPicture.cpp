#include "tools/services/TitleCardPicture.hpp"

#include "system/ui/BezierPath.hpp"
#include "system/ui/graphics/DrawingContext.hpp"
#include "system/ui/graphics/ImageCodec.hpp"

#include <array>
#include <cctype>

namespace tools {
namespace {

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

sys::Data iconPicture(const std::string& title, int side, std::size_t seed) {
    const double length = side;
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
