/*
 * Shows a title and a teaser in a white rounded panel. The setters keep the plain string for the
 * getters and give the label a styled copy; they use the labels directly, so `didInit` must have
 * run first. Both texts also serve as shimmer lines while a skeleton is active.
 */
#include "Velmora/Articles/Views/ArticlePreviewContentView.hpp"

#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/Shared/TextStyle.hpp"
#include "system/sdk/skeleton/Skeleton.hpp"

#include <algorithm>

namespace velmora::articles {

namespace {

TextAttributesStyle style(std::string fontName, double fontSize, std::string_view hex,
                          std::optional<double> lineHeight = std::nullopt) {
    TextAttributesStyle style;
    style.fontName = std::move(fontName);
    style.fontSize = fontSize;
    style.color = colorWithHex(hex);
    style.lineHeight = lineHeight;
    return style;
}

// Both styles are built once during static initialisation, so whatever `colorWithHex` relies on
// must be ready before then.
const TextAttributesStyle titleStyle = style("SFProDisplay-Semibold", 18, "#141821");
const TextAttributesStyle textStyle = style("SFProDisplay-Regular", 14, "#2d384d", 20);

} // namespace

void ArticlePreviewContentView::didInit() {
    View::didInit();
    setBackgroundColor(sys::ui::Color::white());
    setClipsToBounds(true);
    // Matches the card's corner radius, and the picture's overhang of 16 reaches just as far down
    // behind the top corners.
    layer()->setCornerRadius(16);
    titleLabel = sys::ui::make<sys::ui::Label>();
    titleLabel->setNumberOfLines(1);
    textLabel = sys::ui::make<sys::ui::Label>();
    textLabel->setNumberOfLines(2);
    addSubview(titleLabel);
    addSubview(textLabel);

    namespace skeleton = sys::sdk::skeleton;
    skeleton::setSkeletonable(*this, true);
    skeleton::setSkeletonable(*titleLabel, true);
    skeleton::skeletonLook(*titleLabel).lineCornerRadius = 8;
    skeleton::setSkeletonable(*textLabel, true);
    skeleton::skeletonLook(*textLabel).lineCornerRadius = 8;
    skeleton::skeletonLook(*textLabel).lineSpacing = 2;
}

void ArticlePreviewContentView::layoutSubviews() {
    View::layoutSubviews();
    const auto size = bounds().size;
    const double width = std::max(0.0, size.width - 32);
    titleLabel->setFrame({{16, 16}, {width, 21}});
    // Top margin, title line and gap, 45 in all. These numbers are repeated in the panel height in
    // ArticleCell.cpp and must change together with it.
    const double textTop = 16 + 21 + 8;
    // A panel of 101 leaves 101 - 45 - 16 = 40, exactly two lines of 20. The lower bound keeps
    // room for one line in a panel that is too short.
    textLabel->setFrame({{16, textTop}, {width, std::max(20.0, size.height - textTop - 16)}});
}

void ArticlePreviewContentView::setTitle(std::string title) {
    title_ = std::move(title);
    titleLabel->setAttributedText(styledText(title_, titleStyle));
}

void ArticlePreviewContentView::setText(std::string text) {
    text_ = std::move(text);
    textLabel->setAttributedText(styledText(text_, textStyle));
}

} // namespace velmora::articles
