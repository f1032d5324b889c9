/*
 * Works out how large an image view wants to be and where its picture lands in its bounds. Both
 * sizing answers come from the normal image alone, while the drawn rectangle follows whichever
 * image is on show. Highlighting can therefore move or rescale the picture without changing the
 * size the view asks for.
 */
#include "system/ui/ImageView.hpp"

#include <algorithm>

namespace sys::ui {

namespace {

// Where content of a size is drawn in bounds of another, placed and scaled by a content mode.
Rect contentRect(ContentMode mode, Size bounds, Size content) {
    const double w = bounds.width;
    const double h = bounds.height;
    double cw = content.width;
    double ch = content.height;
    // An empty content size would make the ratios below divide by zero, so the whole bounds are
    // answered whatever the mode.
    if (cw <= 0 || ch <= 0) {
        return Rect{{0, 0}, bounds};
    }
    switch (mode) {
    case ContentMode::scaleToFill:
    case ContentMode::redraw:
        return Rect{{0, 0}, bounds};
    case ContentMode::scaleAspectFit:
    case ContentMode::scaleAspectFill: {
        // Fitting takes the smaller ratio and filling the larger. Content of 200 by 100 in bounds
        // of 100 by 100 has ratios 0.5 and 1: fitting gives 100 by 50 at (0, 25), filling gives
        // 200 by 100 at (-50, 0).
        const double s = mode == ContentMode::scaleAspectFit ? std::min(w / cw, h / ch)
                                                             : std::max(w / cw, h / ch);
        cw *= s;
        ch *= s;
        return Rect{{(w - cw) / 2, (h - ch) / 2}, {cw, ch}};
    }
    default:
        break;
    }
    const bool left = mode == ContentMode::left || mode == ContentMode::topLeft ||
                      mode == ContentMode::bottomLeft;
    const bool right = mode == ContentMode::right || mode == ContentMode::topRight ||
                       mode == ContentMode::bottomRight;
    const bool top =
        mode == ContentMode::top || mode == ContentMode::topLeft || mode == ContentMode::topRight;
    const bool bottom = mode == ContentMode::bottom || mode == ContentMode::bottomLeft ||
                        mode == ContentMode::bottomRight;
    // An axis on which the mode names no side is centred. Content wider than the bounds gets a
    // negative offset: 100 in 60 starts at -40 for right and -20 when centred.
    const double x = left ? 0 : right ? w - cw : (w - cw) / 2;
    const double y = top ? 0 : bottom ? h - ch : (h - ch) / 2;
    return Rect{{x, y}, {cw, ch}};
}

} // namespace

ImageView::ImageView(std::shared_ptr<const Image> image)
    : View(Rect{{0, 0}, image ? image->size() : Size{}})
    , image_(std::move(image)) {}

void ImageView::setImage(std::shared_ptr<const Image> image) {
    // Taken before the swap, so an image of the same size causes no new layout.
    const Size before = intrinsicContentSize();
    image_ = std::move(image);
    if (intrinsicContentSize() != before) {
        invalidateIntrinsicContentSize();
    }
}

std::shared_ptr<const Image> ImageView::displayedImage() const {
    return highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
}

Rect ImageView::imageRect() const {
    const auto image = displayedImage();
    return contentRect(contentMode(), bounds().size, image ? image->size() : Size{});
}

Size ImageView::intrinsicContentSize() const {
    if (!image_) {
        return {noIntrinsicMetric, noIntrinsicMetric};
    }
    return image_->size();
}

Size ImageView::sizeThatFits(Size) const {
    return image_ ? image_->size() : Size{};
}

} // namespace sys::ui
