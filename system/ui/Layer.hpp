// Stands for the platform's layer: the drawn side of a view (background, corners, border,
// shadow, mask, sublayers). Changes apply at once; there are no implicit animations.
#pragma once

#include "system/ui/BezierPath.hpp"
#include "system/ui/Object.hpp"
#include "system/ui/geometry/AffineTransform.hpp"
#include "system/ui/geometry/Color.hpp"
#include "system/ui/geometry/Rect.hpp"
#include "system/ui/geometry/Size.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sys::ui {

class DrawingContext;

// Which corners `cornerRadius` rounds.
enum CornerMask : unsigned {
    minXMinYCorner = 1,
    maxXMinYCorner = 2,
    minXMaxYCorner = 4,
    maxXMaxYCorner = 8,
    allCorners = 15,
};

// A layer is placed in its superlayer by its size, the position of its centre and a transform
// about that centre; its frame is derived from them, as a view's is.
class Layer : public Object {
public:
    Rect frame() const { return transform_.frameAround(position_, size_); }
    void setFrame(const Rect& frame) {
        size_ = frame.size;
        position_ = {frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2};
    }
    Rect bounds() const { return Rect{{0, 0}, size_}; }
    void setBounds(const Rect& bounds) { size_ = bounds.size; }
    Point position() const { return position_; }
    void setPosition(Point position) { position_ = position; }
    AffineTransform affineTransform() const { return transform_; }
    void setAffineTransform(const AffineTransform& transform) { transform_ = transform; }

    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    double opacity() const { return opacity_; }
    void setOpacity(double opacity) { opacity_ = opacity; }
    std::optional<Color> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<Color> color) { backgroundColor_ = color; }

    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius) { cornerRadius_ = radius; }
    unsigned maskedCorners() const { return maskedCorners_; }
    void setMaskedCorners(unsigned corners) { maskedCorners_ = corners; }
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks) { masksToBounds_ = masks; }

    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width) { borderWidth_ = width; }
    std::optional<Color> borderColor() const { return borderColor_; }
    void setBorderColor(std::optional<Color> color) { borderColor_ = color; }

    std::optional<Color> shadowColor() const { return shadowColor_; }
    void setShadowColor(std::optional<Color> color) { shadowColor_ = color; }
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size offset) { shadowOffset_ = offset; }
    double shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(double opacity) { shadowOpacity_ = opacity; }
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double radius) { shadowRadius_ = radius; }
    const std::optional<BezierPath>& shadowPath() const { return shadowPath_; }
    void setShadowPath(std::optional<BezierPath> path) { shadowPath_ = std::move(path); }

    // A layer whose shape (its shape layer's path) limits what this layer shows.
    std::shared_ptr<Layer> mask() const { return mask_; }
    void setMask(std::shared_ptr<Layer> mask) { mask_ = std::move(mask); }

    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    std::shared_ptr<Layer> superlayer() const { return superlayer_.lock(); }
    void addSublayer(const std::shared_ptr<Layer>& layer);
    void insertSublayer(const std::shared_ptr<Layer>& layer, std::size_t index);
    void removeFromSuperlayer();

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // What a layer class paints of its own in its bounds, above its background and below its
    // sublayers; nothing here.
    virtual void drawInContext(DrawingContext& /*context*/) const {}

private:
    Size size_;
    Point position_;
    AffineTransform transform_;
    bool hidden_ = false;
    double opacity_ = 1;
    std::optional<Color> backgroundColor_;
    double cornerRadius_ = 0;
    unsigned maskedCorners_ = allCorners;
    bool masksToBounds_ = false;
    double borderWidth_ = 0;
    std::optional<Color> borderColor_;
    std::optional<Color> shadowColor_;
    Size shadowOffset_{0, -3};
    double shadowOpacity_ = 0;
    double shadowRadius_ = 3;
    std::optional<BezierPath> shadowPath_;
    std::shared_ptr<Layer> mask_;
    std::vector<std::shared_ptr<Layer>> sublayers_;
    std::weak_ptr<Layer> superlayer_;
    std::string name_;
};

} // namespace sys::ui
