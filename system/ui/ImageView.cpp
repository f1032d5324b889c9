#include "system/ui/ImageView.hpp"

namespace sys::ui {

ImageView::ImageView(std::shared_ptr<const Image> image)
    : View(Rect{{0, 0}, image ? image->size() : Size{}})
    , image_(std::move(image)) {}

void ImageView::setImage(std::shared_ptr<const Image> image) {
    const Size before = intrinsicContentSize();
    image_ = std::move(image);
    if (intrinsicContentSize() != before) {
        invalidateIntrinsicContentSize();
    }
}

std::shared_ptr<const Image> ImageView::displayedImage() const {
    return highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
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
