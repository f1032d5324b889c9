/*
 * Sets a wrapping title beside a share button and passes taps on to the delegate. The section
 * travels in the button's tag, so whoever fills the row must set the tag and the delegate.
 * Measuring and layout use the same formula for the title's width and must change together.
 */
#include "Velmora/Solutions/HeaderCell.hpp"

#include "Velmora/Shared/HexColor.hpp"
#include "system/bundle/Bundle.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {

using namespace sys::ui;

namespace {

constexpr double inset = 16;

} // namespace

void HeaderCell::didInit() {
    BaseCell::didInit();
    viewContent = contentView();
    titleTxt = make<Label>();
    titleTxt->setFont(Font::boldSystemFont(17));
    titleTxt->setTextColor(colorWithHex("#1b1b1b"));
    titleTxt->setNumberOfLines(0);
    contentView()->addSubview(titleTxt);

    shareBtn = make<Button>(ButtonType::system);
    shareBtn->setTitle(sys::Bundle::main().localizedString("Share"), normalState);
    shareBtn->setTitleColor(colorWithHex("#0084ff"), normalState);
    shareBtn->titleLabel()->setFont(Font::systemFont(15, FontWeight::semibold));
    shareBtn->setAccessibilityIdentifier(shareIdentifier);
    // The cell owns the button and the button keeps this action, so a strong pointer would keep
    // the cell alive for ever.
    std::weak_ptr<HeaderCell> weakSelf = sharedAs<HeaderCell>();
    shareBtn->addAction(
        [weakSelf](Control&) {
            if (auto self = weakSelf.lock()) {
                self->shareTapped();
            }
        },
        touchUpInside);
    contentView()->addSubview(shareBtn);
}

void HeaderCell::shareTapped() {
    if (delegate) {
        delegate->shareClicked(shareBtn->tag(), shareBtn);
    }
}

// As wide as its title, so that the title's right edge keeps the inset the section title keeps
// on the left.
double HeaderCell::shareWidth() const {
    return std::ceil(shareBtn->intrinsicContentSize().width);
}

Size HeaderCell::sizeThatFits(Size size) const {
    const double width = size.width;
    // Three insets: left, between and right. At 375 wide, a 42-point button leaves the title 285.
    const double titleWidth = std::max(0.0, width - 3 * inset - shareWidth());
    const double title =
        titleTxt->sizeThatFits({titleWidth, std::numeric_limits<double>::max()}).height;
    // The floor of 24 makes even an untitled row 56 high.
    return {size.width, std::max(title, 24.0) + 2 * inset};
}

void HeaderCell::layoutSubviews() {
    BaseCell::layoutSubviews();
    const Rect bounds = contentView()->bounds();
    const double share = shareWidth();
    const double titleWidth = std::max(0.0, bounds.width() - 3 * inset - share);
    titleTxt->setFrame(Rect{{inset, inset}, {titleWidth, bounds.height() - 2 * inset}});
    // This 16 is half the button's height of 32, not the inset.
    shareBtn->setFrame(Rect{{bounds.width() - inset - share, bounds.midY() - 16}, {share, 32}});
}

} // namespace velmora
