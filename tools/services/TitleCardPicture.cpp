#include "tools/services/TitleCardPicture.hpp"

#include "system/ui/BezierPath.hpp"
#include "system/ui/graphics/DrawingContext.hpp"
#include "system/ui/graphics/ImageCodec.hpp"

#include <array>

namespace tools {

sys::Data titleCardPicture(const std::string& title, int width, int height, std::size_t seed) {
    static constexpr std::array<std::array<double, 3>, 5> cards{{
        {0.16, 0.38, 0.71},
        {0.55, 0.22, 0.52},
        {0.13, 0.52, 0.43},
        {0.80, 0.42, 0.12},
        {0.35, 0.35, 0.42},
    }};
    const auto& card = cards[seed % cards.size()];
    const sys::ui::Size size{static_cast<double>(width), static_cast<double>(height)};
    const double margin = width / 12.0;
    const auto picture = sys::ui::ImageRenderer(size, 1).image([&](sys::ui::DrawingContext& page) {
        page.fill(sys::ui::BezierPath::rect({{0, 0}, size}),
                  sys::ui::Color::sRGB(card[0], card[1], card[2], 1));
        page.drawText(sys::ui::AttributedString(title),
                      sys::ui::Font("DejaVu Sans", height / 9.0, sys::ui::FontWeight::bold),
                      {margin, margin}, {width - 2 * margin, 4, std::nullopt},
                      sys::ui::Color::white());
    });
    return sys::ui::ImageCodec::pngData(picture);
}

} // namespace tools
