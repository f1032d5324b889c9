/*
 * Builds the card's six subviews once, then lets either fill overload switch it between a picture
 * and a formula. A fill sets the contents first, updateSize then measures them and sets the frame,
 * and layoutSubviews later stacks the parts from the same measurements. Each overload also
 * replaces the content of the part it hides, because the measuring ignores the hidden flag.
 */
#include "Velmora/Share/ShareSolutionView.hpp"

#include "Velmora/Pager/PagerTextStyle.hpp"
#include "Velmora/Share/ShareManager.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/Shared/ProductName.hpp"
#include "system/foundation/Unicode.hpp"

#include <algorithm>

namespace velmora {

using namespace sys::ui;

namespace {

// Positions and gaps from the top edge down; brandTop also serves as the margin below the footer.
// Apart from problem and solution they take 90 + 24 + 20 + 16 = 150 of the 226 points of
// verticalPadding. The footer and its margin take 60 more, which leaves at least 16 between
// solution and footer.
constexpr double brandTop = 40;
constexpr double problemTop = 90;
constexpr double titleGap = 24;
constexpr double titleHeight = 20;
constexpr double solutionGap = 16;
constexpr double footerHeight = 20;

// A negative width or height counts as 0, so it cannot shrink the sums built on it.
Size intrinsicOf(const View& view) {
    const Size size = view.intrinsicContentSize();
    return {std::max(size.width, 0.0), std::max(size.height, 0.0)};
}

} // namespace

void ShareSolutionView::didInit() {
    View::didInit();
    setBackgroundColor(colorWithHex("#0b2239"));
    brandLabel = make<Label>();
    brandLabel->setAttributedText(
        styledText(productName, textStyle("SFProDisplay-Bold", 24, colorWithHex("#00de96"),
                                          std::nullopt, std::nullopt, TextAlignment::center)));
    inputTxt = make<LatexLabel>();
    inputTxt->setTextAlignment(TextAlignment::center);
    inputTxt->setTextColor(Color::white().withAlphaComponent(0.9));
    inputTxt->setFontSize(24);
    solutionTitleTxt = make<Label>();
    solutionTitleTxt->setTextAlignment(TextAlignment::center);
    solutionTitleTxt->setTextColor(colorWithHex("#00f1c7"));
    solutionTxt = make<LatexLabel>();
    solutionTxt->setTextAlignment(TextAlignment::center);
    solutionTxt->setTextColor(Color::white());
    solutionTxt->setFontSize(24);
    solutionImg = make<ImageView>();
    solutionImg->setContentMode(ContentMode::scaleAspectFit);
    solutionImg->setBackgroundColor(Color::white());
    footerLabel = make<Label>();
    footerLabel->setAttributedText(
        styledText(ShareManager::productPageAddress,
                   textStyle("SFProText-Medium", 13, Color::white().withAlphaComponent(0.6),
                             std::nullopt, std::nullopt, TextAlignment::center)));
    for (const auto& part : std::vector<std::shared_ptr<View>>{
             brandLabel, inputTxt, solutionTitleTxt, solutionTxt, solutionImg, footerLabel}) {
        addSubview(part);
    }
}

void ShareSolutionView::layoutSubviews() {
    View::layoutSubviews();
    const double width = bounds().size.width;
    const Size problem = intrinsicOf(*inputTxt);
    brandLabel->setFrame(Rect{{0, brandTop}, {width, 30}});
    inputTxt->setFrame(Rect{{0, problemTop}, {width, problem.height}});
    const double titleTop = problemTop + problem.height + titleGap;
    solutionTitleTxt->setFrame(Rect{{16, titleTop}, {width - 32, titleHeight}});
    const double solutionTop = titleTop + titleHeight + solutionGap;
    // The picture keeps its own size and is centred: 300 points wide on a card of 400, it starts
    // at x = 50.
    if (const auto image = solutionImg->image()) {
        const Size size = image->size();
        solutionImg->setFrame(Rect{{(width - size.width) / 2, solutionTop}, size});
    }
    solutionTxt->setFrame(Rect{{0, solutionTop}, {width, intrinsicOf(*solutionTxt).height}});
    footerLabel->setFrame(
        Rect{{0, bounds().size.height - brandTop - footerHeight}, {width, footerHeight}});
}

void ShareSolutionView::fill(const std::string& input, const std::string& title,
                             std::shared_ptr<const Image> image) {
    inputTxt->setLatex(input);
    solutionTitleTxt->setText(sys::unicode::uppercased(title));
    solutionImg->setImage(std::move(image));
    solutionImg->setHidden(false);
    solutionTxt->setLatex("");
    solutionTxt->setHidden(true);
    updateSize();
    setNeedsLayout();
}

void ShareSolutionView::fill(const std::string& input, const std::string& title,
                             const std::string& latex) {
    inputTxt->setLatex(input);
    solutionTitleTxt->setText(sys::unicode::uppercased(title));
    solutionTxt->setLatex(latex);
    solutionTxt->setHidden(false);
    // Hiding the picture is not enough: updateSize would go on sizing the card for it.
    solutionImg->setImage(nullptr);
    solutionImg->setHidden(true);
    updateSize();
    setNeedsLayout();
}

void ShareSolutionView::updateSize() {
    const Size problem = intrinsicOf(*inputTxt);
    const Size solution = intrinsicOf(*solutionTxt);
    Size picture;
    if (const auto image = solutionImg->image()) {
        picture = {image->size().width + horizontalPadding, image->size().height};
    }
    // A problem of 500 by 60 over a formula of 300 by 100, with no picture, gives 580 by 386 (60 +
    // 100 + 226).
    const double width = std::max({problem.width + horizontalPadding, minimumWidth,
                                   solution.width + horizontalPadding, picture.width});
    const double height =
        std::max({problem.height + solution.height + verticalPadding,
                  picture.height + problem.height + verticalPadding, minimumHeight});
    // The origin follows the size, so the card ends at its parent's origin however large it grows.
    setFrame(Rect{{-width, -height}, {width, height}});
}

} // namespace velmora
