// Stands for the platform's image view: shows an image (or its highlighted image), sized by it.
#pragma once

#include "system/ui/Image.hpp"
#include "system/ui/View.hpp"

#include <memory>

namespace sys::ui {

class ImageView : public View {
public:
    ImageView() = default;
    explicit ImageView(std::shared_ptr<const Image> image);
    // Image views take no touches, as on the platform.
    void didInit() override {
        View::didInit();
        setUserInteractionEnabled(false);
    }

    std::shared_ptr<const Image> image() const { return image_; }
    void setImage(std::shared_ptr<const Image> image);
    std::shared_ptr<const Image> highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(std::shared_ptr<const Image> image) {
        highlightedImage_ = std::move(image);
    }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    // The image on show: the highlighted one while highlighted, when there is one.
    std::shared_ptr<const Image> displayedImage() const;
    // The rectangle of the bounds the displayed image is drawn in, as the content mode places it.
    Rect imageRect() const;

    Size intrinsicContentSize() const override;
    Size sizeThatFits(Size size) const override;

private:
    std::shared_ptr<const Image> image_;
    std::shared_ptr<const Image> highlightedImage_;
    bool highlighted_ = false;
};

} // namespace sys::ui
