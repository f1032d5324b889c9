// The crop screen: a library picture under the capture screen's viewfinder, which the user
// moves, zooms and rotates with one and two fingers (the viewfinder's resize handle still
// works over it), guided once by a zoom and a rotate hint. "Recognize" renders what is on screen
// and hands the picture and the viewfinder's rectangle to the host; "Cancel" hands back.
#pragma once

#include "Velmora/Capture/FinderView.hpp"
#include "system/defaults/UserDefaults.hpp"
#include "system/ui/GestureRecognizer.hpp"
#include "system/ui/Image.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/ViewController.hpp"
#include "system/ui/geometry/AffineTransform.hpp"

#include <memory>
#include <optional>
#include <set>
#include <string>

namespace velmora {

class CropImageViewController;

class CropImageViewControllerDelegate {
public:
    virtual ~CropImageViewControllerDelegate() = default;
    virtual void cropImageViewControllerDidCancel(CropImageViewController& crop) = 0;
    // The picture of the preview as shown and the viewfinder frame's rectangle, in its points.
    virtual void cropImageViewControllerDidRender(CropImageViewController& crop,
                                                  const sys::ui::Image& image,
                                                  sys::ui::Rect finderRect) = 0;
};

// Holds the lent viewfinder over the picture; takes only touches on its resize handle.
class CropView : public sys::ui::View {
public:
    explicit CropView(std::shared_ptr<FinderView> finderView);
    void didInit() override;
    void layoutSubviews() override;
    std::shared_ptr<sys::ui::View> hitTest(sys::ui::Point point,
                                           const sys::ui::Event* event) override;

    std::shared_ptr<FinderView> finderView;
};

// One gesture hint: a picture with a line below it. The pictures ("zoomIn", "rotate") draw their
// ring 9 points right of their middle, so the picture sits 9 points left of the hint's middle.
class HelpView : public sys::ui::View {
public:
    enum class HelpType { zoom, rotate };
    explicit HelpView(HelpType type);
    void didInit() override;
    void layoutSubviews() override;
    sys::ui::Size intrinsicContentSize() const override { return {220, 92 + 8 + 20}; }
    HelpType helpType;
    std::shared_ptr<sys::ui::ImageView> picture;

private:
    std::shared_ptr<sys::ui::Label> label_;
};

class CropImageViewController : public sys::ui::ViewController, public FinderViewDelegate {
public:
    // The hints' flags live in `defaults` (the app's by default).
    CropImageViewController(sys::ui::Image image, std::shared_ptr<FinderView> finderView,
                            sys::UserDefaults defaults = sys::UserDefaults::standard());

    static std::string zoomHelpKey();
    static std::string rotateHelpKey();
    // The hint still to show: zoom, then rotate, then none.
    std::optional<HelpView::HelpType> nextHelpType() const;

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void focusCameraWithPoint(sys::ui::Point) override {}

    void cancel();
    void recognize();
    // The pinch, rotation and pan recognisers' action.
    void processTransform(sys::ui::GestureRecognizer& recognizer);

    std::shared_ptr<sys::ui::View> previewContainer = sys::ui::make<sys::ui::View>();
    std::shared_ptr<sys::ui::ImageView> preview;
    std::shared_ptr<CropView> cropView;
    std::shared_ptr<HelpView> helpView;
    std::shared_ptr<sys::ui::View> controlsContainerView = sys::ui::make<sys::ui::View>();
    std::shared_ptr<sys::ui::Label> messageLabel = sys::ui::make<sys::ui::Label>();
    std::optional<sys::ui::AffineTransform> initialTransform;
    double currentScale = 1;
    std::weak_ptr<CropImageViewControllerDelegate> delegate;

private:
    void showHelp(std::optional<HelpView::HelpType> type);
    void markHelpShown(const std::string& key);

    sys::UserDefaults defaults_;
    std::set<sys::ui::GestureRecognizer*> gestures_;
    std::shared_ptr<sys::ui::Button> cancelButton_;
    std::shared_ptr<sys::ui::Button> recognizeButton_;
};

// The image with its orientation drawn into its pixels (mirrored ones flipped back too), at
// scale 1; the same image when it is upright already.
sys::ui::Image fixedOrientation(const sys::ui::Image& image);

} // namespace velmora
