/*
 * Draws the camera's current frame so that it fills the layer, and maps layer rectangles back to
 * the sensor's picture. Drawing and mapping both start from the frame shown now, which is the live
 * one while the session runs or the frozen one while the connection is disabled. Both scale by the
 * larger of the two side ratios, so that they agree on where the picture lies.
 */
#include "system/camera/VideoPreviewLayer.hpp"

#include "system/camera/Camera.hpp"
#include "system/ui/BezierPath.hpp"
#include "system/ui/graphics/DrawingContext.hpp"

#include <algorithm>

namespace sys::camera {

using ui::ImageOrientation;
using ui::Point;
using ui::Rect;

VideoPreviewLayer::VideoPreviewLayer(std::shared_ptr<CaptureSession> session)
    : session_(std::move(session)) {
    // Decided only here: the input must be in the session before the layer is made, or the layer
    // has no connection and shows nothing.
    if (session_ && !session_->inputs().empty()) {
        connection_ = std::make_shared<CaptureConnection>();
    }
}

std::shared_ptr<CaptureConnection> VideoPreviewLayer::connection() const {
    return connection_;
}

void VideoPreviewLayer::setConnectionEnabled(bool enabled) {
    if (!connection_) {
        return;
    }
    // The frame is fetched while the connection is still enabled, because afterwards shownFrame()
    // would return the frozen picture itself. Disabling twice keeps the first picture.
    if (!enabled && connection_->isEnabled()) {
        frozen_ = shownFrame();
    }
    connection_->setEnabled(enabled);
    if (enabled) {
        frozen_.reset();
    }
}

std::optional<ui::Image> VideoPreviewLayer::shownFrame() const {
    if (!connection_) {
        return std::nullopt;
    }
    if (!connection_->isEnabled()) {
        return frozen_;
    }
    if (!session_ || !session_->isRunning()) {
        return std::nullopt;
    }
    return Camera::shared().currentFrame();
}

namespace {

// Where a point of the picture as shown (normalised) lies in its stored rows (normalised).
Point storedPoint(Point shown, ImageOrientation orientation) {
    // For example, with the orientation right the shown top left corner {0, 0} becomes {0, 1}, the
    // bottom left of the stored rows.
    const double u = shown.x;
    const double v = shown.y;
    switch (orientation) {
    case ImageOrientation::up:
        return {u, v};
    case ImageOrientation::upMirrored:
        return {1 - u, v};
    case ImageOrientation::down:
        return {1 - u, 1 - v};
    case ImageOrientation::downMirrored:
        return {u, 1 - v};
    case ImageOrientation::left:
        return {1 - v, u};
    case ImageOrientation::leftMirrored:
        return {v, u};
    case ImageOrientation::right:
        return {v, 1 - u};
    case ImageOrientation::rightMirrored:
        return {1 - v, 1 - u};
    }
    return {u, v};
}

} // namespace

Rect VideoPreviewLayer::rectOfInterest(const Rect& layerRect, const Rect& bounds,
                                       ui::Size shownSize, ImageOrientation orientation) {
    // Empty sizes would lead to divisions by zero below, so they give an empty rectangle.
    if (shownSize.width <= 0 || shownSize.height <= 0 || bounds.width() <= 0 ||
        bounds.height() <= 0) {
        return {};
    }
    // The larger ratio covers the bounds fully. A 300 by 400 picture in bounds of 100 by 200 gets
    // max(0.33, 0.5) = 0.5, so it is 150 by 200 and its left edge lies at -25.
    const double scale =
        std::max(bounds.width() / shownSize.width, bounds.height() / shownSize.height);
    const double width = shownSize.width * scale;
    const double height = shownSize.height * scale;
    const double left = bounds.minX() + (bounds.width() - width) / 2;
    const double top = bounds.minY() + (bounds.height() - height) / 2;
    const Point a = storedPoint(
        {(layerRect.minX() - left) / width, (layerRect.minY() - top) / height}, orientation);
    const Point b = storedPoint(
        {(layerRect.maxX() - left) / width, (layerRect.maxY() - top) / height}, orientation);
    // Turning or mirroring can swap which corner comes first, so the origin and size are rebuilt
    // from the smaller values and the distances. In the example above, the layer rectangle from
    // {0, 0} to {50, 100} with the orientation right gives the corners {0, 0.83} and {0.5, 0.5},
    // thus the origin {0, 0.5} and the size 0.5 by 0.33.
    return Rect{{std::min(a.x, b.x), std::min(a.y, b.y)},
                {std::abs(a.x - b.x), std::abs(a.y - b.y)}};
}

Rect VideoPreviewLayer::metadataOutputRectOfInterest(const Rect& layerRect) const {
    if (const auto frame = shownFrame()) {
        return rectOfInterest(layerRect, bounds(), frame->size(), frame->imageOrientation());
    }
    // With the bounds as the picture the scale is 1, so the rectangle is simply divided by the
    // layer's size.
    return rectOfInterest(layerRect, bounds(), bounds().size, ImageOrientation::up);
}

void VideoPreviewLayer::drawInContext(ui::DrawingContext& context) const {
    const auto frame = shownFrame();
    if (!frame || frame->size().width <= 0 || frame->size().height <= 0) {
        return;
    }
    const Rect area = bounds();
    const double scale =
        std::max(area.width() / frame->size().width, area.height() / frame->size().height);
    const ui::Size size{frame->size().width * scale, frame->size().height * scale};
    context.saveState();
    // The scaled picture may reach past the layer on one axis, and the clip cuts that part off.
    // Saving and restoring the state keeps the clip from affecting later drawing.
    context.clip(ui::BezierPath::rect(area));
    context.drawImage(
        *frame, Rect{{(area.width() - size.width) / 2, (area.height() - size.height) / 2}, size});
    context.restoreState();
}

} // namespace sys::camera
