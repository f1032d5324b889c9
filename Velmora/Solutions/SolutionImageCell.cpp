/*
 * Shows one picture row as a spinner, a picture or an error, and keeps the row and the cell linked
 * while they belong together. configure is the entry point: it moves the links, computes
 * contentHeight and picks the look, and layoutSubviews then places the views from that height.
 * Both links, the row's cell and the cell's shown_, are weak, so neither side keeps the other
 * alive.
 */
#include "Velmora/Solutions/SolutionImageCell.hpp"

#include "Velmora/Shared/HexColor.hpp"
#include "system/bundle/Bundle.hpp"

#include <algorithm>
#include <cmath>

namespace velmora {

using namespace sys::ui;

namespace {

constexpr double inset = 16;

} // namespace

double SolutionImageCell::imageAreaHeight(std::optional<Size> imageSize, double rowWidth) {
    // Written as negated comparisons so that NaN is rejected too, since NaN > 0 is false.
    if (!imageSize || !(imageSize->width > 0) || !(imageSize->height > 0) ||
        !std::isfinite(imageSize->width) || !std::isfinite(imageSize->height) ||
        !std::isfinite(rowWidth)) {
        return minimumContentHeight;
    }
    // A 400 × 200 picture in a row 332 wide gives 0.5 × 300 + 32 = 182. In a row 20 wide the sum
    // is 0.5 × −12 + 32 = 26, which is then raised to 32.
    const double height =
        std::ceil(imageSize->height / imageSize->width * (rowWidth - 2 * inset) + 2 * inset);
    // Finite inputs can still overflow in the division, for instance with a tiny width, so the
    // result is checked again.
    return std::isfinite(height) ? std::max(height, minimumContentHeight) : minimumContentHeight;
}

void SolutionImageCell::didInit() {
    BaseCell::didInit();
    viewContent = contentView();
    solutionImg = make<ImageView>();
    solutionImg->setContentMode(ContentMode::scaleAspectFit);
    contentView()->addSubview(solutionImg);

    errorLabel = make<Label>();
    errorLabel->setFont(Font::systemFont(15));
    errorLabel->setTextColor(colorWithHex("#8a8f99"));
    errorLabel->setTextAlignment(TextAlignment::center);
    errorLabel->setNumberOfLines(0);
    contentView()->addSubview(errorLabel);

    retryBtn = make<Button>(ButtonType::system);
    retryBtn->setTitleColor(colorWithHex("#0084ff"), normalState);
    retryBtn->titleLabel()->setFont(Font::systemFont(15, FontWeight::semibold));
    retryBtn->setAccessibilityIdentifier(retryIdentifier);
    std::weak_ptr<SolutionImageCell> weakSelf = sharedAs<SolutionImageCell>();
    retryBtn->addAction(
        [weakSelf](Control&) {
            if (auto self = weakSelf.lock()) {
                self->retryTapped();
            }
        },
        touchUpInside);
    contentView()->addSubview(retryBtn);

    indicator = make<ActivityIndicatorView>();
    contentView()->addSubview(indicator);
}

void SolutionImageCell::configure(const std::shared_ptr<SolutionImageEntity>& entity, long section,
                                  SolutionImageCellDelegate* newDelegate) {
    errorLabel->setText(sys::Bundle::main().localizedString("solution.error.label"));
    retryBtn->setTitle(sys::Bundle::main().localizedString("RetryBtn"), normalState);
    // A reused cell no longer shows the row it showed before: a late download of that row must
    // not land here.
    if (auto previous = shown_.lock();
        previous && previous != entity && previous->cell.lock().get() == this) {
        // Only a link that still points here is cleared; if another cell has since taken over that
        // row, its link stays.
        previous->cell.reset();
    }
    shown_ = entity;
    entity->cell = sharedAs<SolutionImageCell>();
    retryBtn->setTag(section);
    delegate = newDelegate;
    // With this set, show and showError only need to stop the indicator to make it disappear.
    indicator->setHidesWhenStopped(true);

    // The size of a picture already at hand takes precedence over the size stored in the row.
    const auto size =
        entity->image ? std::optional<Size>(entity->image->size()) : entity->imageSize;
    const double width = rowWidth > 0 ? rowWidth : bounds().width();
    contentHeight = imageAreaHeight(size, width);
    Rect frame = this->frame();
    frame.size.height = contentHeight;
    setFrame(frame);

    // A picture wins over loadingFailed, so a failure flag left from an earlier attempt does not
    // hide it.
    if (entity->image) {
        show(entity->image);
    } else if (entity->loadingFailed) {
        showError();
    } else {
        showLoading();
    }
}

void SolutionImageCell::showLoading() {
    // The earlier picture stays in the image view but is hidden, so a reused cell does not display
    // it while loading.
    solutionImg->setHidden(true);
    retryBtn->setHidden(true);
    errorLabel->setHidden(true);
    indicator->startAnimating();
}

// Leaves contentHeight alone, so the picture is fitted into the area from the last configure; a
// newly known size takes effect only through another configure.
void SolutionImageCell::show(std::shared_ptr<const Image> image) {
    solutionImg->setImage(std::move(image));
    solutionImg->setHidden(false);
    retryBtn->setHidden(true);
    errorLabel->setHidden(true);
    indicator->stopAnimating();
}

void SolutionImageCell::showError() {
    solutionImg->setHidden(true);
    retryBtn->setHidden(false);
    errorLabel->setHidden(false);
    indicator->stopAnimating();
}

void SolutionImageCell::retryTapped() {
    if (delegate) {
        delegate->retryClicked(retryBtn->tag());
    }
}

Size SolutionImageCell::sizeThatFits(Size size) const {
    // The offered width is passed back but not used for the height, so configure must have run for
    // the current row and width.
    return {size.width, contentHeight};
}

void SolutionImageCell::layoutSubviews() {
    BaseCell::layoutSubviews();
    const Rect bounds = contentView()->bounds();
    // The image area is centred in a taller cell: with contentHeight 182 and 200 points available,
    // top is 9 and the picture starts at 25 with a height of 150.
    const double area = std::min(contentHeight, bounds.height());
    const double top = (bounds.height() - area) / 2;
    solutionImg->setFrame(
        Rect{{inset, top + inset},
             {std::max(0.0, bounds.width() - 2 * inset), std::max(0.0, area - 2 * inset)}});
    const Size spinner = indicator->intrinsicContentSize();
    indicator->setFrame(
        Rect{{bounds.midX() - spinner.width / 2, bounds.midY() - spinner.height / 2}, spinner});
    // The label ends 4 points above the centre line and the button starts 4 below it, leaving a
    // gap of 8.
    errorLabel->setFrame(Rect{{inset, bounds.midY() - 40}, {bounds.width() - 2 * inset, 36}});
    retryBtn->setFrame(Rect{{bounds.midX() - 60, bounds.midY() + 4}, {120, 36}});
}

} // namespace velmora
