// Stands for the platform's video preview layer: shows what the camera sees, filling its bounds
// (aspect fill, the overflow cut), frozen while its connection is disabled; and converts a
// rectangle of the layer into the rectangle of interest of the capture outputs, normalised to
// 0…1 in the sensor's own orientation (the picture's stored rows, before its orientation).
#pragma once

#include "system/camera/CaptureSession.hpp"
#include "system/ui/Image.hpp"
#include "system/ui/Layer.hpp"

#include <memory>
#include <optional>

namespace sys::camera {

class VideoPreviewLayer : public ui::Layer {
public:
    explicit VideoPreviewLayer(std::shared_ptr<CaptureSession> session);

    const std::shared_ptr<CaptureSession>& session() const { return session_; }
    // Present once the session has an input.
    std::shared_ptr<CaptureConnection> connection() const;
    // The connection is enabled or disabled through the layer, so that the layer keeps the
    // picture it froze on.
    void setConnectionEnabled(bool enabled);

    // The layer rectangle as a normalised rectangle of the sensor's picture. Without a picture
    // the layer's bounds stand for it.
    ui::Rect metadataOutputRectOfInterest(const ui::Rect& layerRect) const;
    // The same conversion for a picture of `shownSize` with `orientation`, shown aspect-filled in
    // `bounds`.
    static ui::Rect rectOfInterest(const ui::Rect& layerRect, const ui::Rect& bounds,
                                   ui::Size shownSize, ui::ImageOrientation orientation);

    // The picture the layer shows now: the frozen one while disabled, else the camera's frame
    // while the session runs.
    std::optional<ui::Image> shownFrame() const;

    void drawInContext(ui::DrawingContext& context) const override;

private:
    std::shared_ptr<CaptureSession> session_;
    std::shared_ptr<CaptureConnection> connection_;
    std::optional<ui::Image> frozen_;
};

} // namespace sys::camera
