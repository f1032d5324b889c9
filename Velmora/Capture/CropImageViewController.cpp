/*
 * Lets the user move a picture under a borrowed viewfinder and passes the rendered result to a
 * delegate. The three gesture recognisers share one handler, which rebuilds the preview's
 * transform on a change from the one saved when the first gesture began plus the gestures in
 * progress. Zooming or rotating while the matching hint is up stores a flag and brings the next
 * hint. Layout places the preview by bounds and centre, leaving that transform alone. The delegate
 * is held weakly, and both buttons do nothing once it is gone.
 */
#include "Velmora/Capture/CropImageViewController.hpp"

#include "Velmora/Shared/StoredFlag.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/runtime/Fatal.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/PanGestureRecognizer.hpp"
#include "system/ui/PinchGestureRecognizer.hpp"
#include "system/ui/RotationGestureRecognizer.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/graphics/ImageTransforms.hpp"
#include "system/ui/graphics/NamedImage.hpp"
#include "system/ui/graphics/ViewRenderer.hpp"

#include <cmath>

namespace velmora {

using namespace sys::ui;

namespace {

std::string localized(const std::string& key) {
    return sys::Bundle::main().localizedString(key);
}

// Without a bundle identifier the key simply starts with the dot. Changing the format would make
// hints that were already seen appear again.
std::string helpKey(const char* name) {
    return sys::Bundle::main().bundleIdentifier().value_or("") + "." + name;
}

// Lets the pinch and the rotation recognisers run together.
class SimultaneousGestures : public GestureRecognizerDelegate {
public:
    bool shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override {
        return true;
    }
};

// The recognisers are given a plain pointer to this object, so it has to outlive them; a function
// static does, and having no state it can serve several screens.
SimultaneousGestures& simultaneousGestures() {
    static SimultaneousGestures delegate;
    return delegate;
}

std::shared_ptr<Button> controlButton(const std::string& title, Font font, Color color) {
    auto button = make<Button>(ButtonType::system);
    button->setBackgroundColor(Color::sRGB(0, 0, 0, 0.4));
    button->setTitle(title, normalState);
    button->setTitleColor(color, normalState);
    button->titleLabel()->setFont(std::move(font));
    return button;
}

} // namespace

Image fixedOrientation(const Image& image) {
    // An image that is already `up` comes back untouched, whatever its scale.
    if (image.imageOrientation() == ImageOrientation::up) {
        return image;
    }
    Image upright = orientationFixed(image);
    if (upright.scale() == 1) {
        return upright;
    }
    // Keeps the pixels and only restates the size: 100 × 50 points at scale 2 become 200 × 100
    // points at scale 1, with the same bytes.
    return Image(Size{std::round(upright.size().width * upright.scale()),
                      std::round(upright.size().height * upright.scale())},
                 1, ImageOrientation::up,
                 ImagePixels(upright.pixels().begin(), upright.pixels().end()));
}

CropView::CropView(std::shared_ptr<FinderView> finder)
    : finderView(std::move(finder)) {}

void CropView::didInit() {
    View::didInit();
    setUserInteractionEnabled(false);
    finderView->setBackgroundAlpha(0.5);
    // The viewfinder may still sit in the view it was lent from, so it is taken out before it is
    // added here. Nothing in this class puts it back or restores its background alpha; that is
    // left to the lender.
    finderView->removeFromSuperview();
    finderView->setAutoresizingMask(flexibleWidth | flexibleHeight);
    addSubview(finderView);
}

void CropView::layoutSubviews() {
    View::layoutSubviews();
    finderView->setFrame(bounds());
}

// The resize handle is asked first and directly, so it gets its touches although interaction is
// turned off for this view. The handle tests points in its own coordinates, hence the conversion.
std::shared_ptr<View> CropView::hitTest(Point point, const Event* event) {
    const auto& handle = finderView->rightBottomButton;
    const Point inHandle = convert(point, handle.get());
    if (handle->pointInside(inHandle, event)) {
        return handle->hitTest(inHandle, event);
    }
    return View::hitTest(point, event);
}

HelpView::HelpView(HelpType type)
    : helpType(type) {}

void HelpView::didInit() {
    View::didInit();
    setUserInteractionEnabled(false);
    picture = make<ImageView>(imageNamed(helpType == HelpType::zoom ? "zoomIn" : "rotate",
                                         sys::Bundle::main(), Screen::main().scale()));
    addSubview(picture);
    label_ = make<Label>();
    label_->setText(localized(helpType == HelpType::zoom ? "Zoom in and out" : "Rotate"));
    label_->setFont(Font::systemFont(16, FontWeight::semibold));
    label_->setTextColor(Color::white());
    label_->setTextAlignment(TextAlignment::center);
    addSubview(label_);
}

void HelpView::layoutSubviews() {
    View::layoutSubviews();
    const Rect area = bounds();
    // At the intrinsic width of 220 the picture starts at 110 - 9 - 46 = 55, where 46 is half its
    // width. The label begins 8 points below it and gets the remaining 20 of the 120 points.
    picture->setFrame(Rect{{area.midX() - 9 - 46, 0}, {92, 92}});
    label_->setFrame(Rect{{0, 100}, {area.width(), area.height() - 100}});
}

CropImageViewController::CropImageViewController(Image image, std::shared_ptr<FinderView> finder,
                                                 sys::UserDefaults defaults)
    : preview(make<ImageView>(std::make_shared<const Image>(std::move(image))))
    , cropView(make<CropView>(std::move(finder)))
    , defaults_(std::move(defaults)) {}

std::string CropImageViewController::zoomHelpKey() {
    return helpKey("cropImageViewControllerZoomHelpShowed");
}

std::string CropImageViewController::rotateHelpKey() {
    return helpKey("cropImageViewControllerRotateHelpShowed");
}

std::optional<HelpView::HelpType> CropImageViewController::nextHelpType() const {
    if (!storedFlag(defaults_, zoomHelpKey())) {
        return HelpView::HelpType::zoom;
    }
    if (!storedFlag(defaults_, rotateHelpKey())) {
        return HelpView::HelpType::rotate;
    }
    return std::nullopt;
}

void CropImageViewController::viewDidLoad() {
    auto root = view();
    previewContainer->setBackgroundColor(Color::black());
    previewContainer->setAutoresizingMask(flexibleWidth | flexibleHeight);
    root->addSubview(previewContainer);
    preview->setUserInteractionEnabled(true);
    preview->setContentMode(ContentMode::scaleAspectFit);
    previewContainer->addSubview(preview);

    // The closures below hold the controller weakly: it owns the buttons that keep them, so a
    // strong pointer would form a cycle and the screen would never be freed.
    std::weak_ptr<CropImageViewController> weakSelf = weakAs<CropImageViewController>();
    const auto action = [weakSelf](GestureRecognizer& recognizer) {
        if (auto self = weakSelf.lock()) {
            self->processTransform(recognizer);
        }
    };
    auto pinch = make<PinchGestureRecognizer>(action);
    pinch->setDelegate(&simultaneousGestures());
    auto rotation = make<RotationGestureRecognizer>(action);
    rotation->setDelegate(&simultaneousGestures());
    previewContainer->addGestureRecognizer(pinch);
    previewContainer->addGestureRecognizer(rotation);
    previewContainer->addGestureRecognizer(make<PanGestureRecognizer>(action));

    cropView->finderView->delegate = std::weak_ptr<FinderViewDelegate>(weakSelf);
    // Added after the preview container so that the viewfinder lies over the picture, and to the
    // root rather than the container so that it stays out of the rendered picture.
    root->addSubview(cropView);

    messageLabel->setText(localized("crop.image.screen.message"));
    messageLabel->setFont(Font::systemFont(14, FontWeight::medium));
    messageLabel->setTextColor(Color::sRGB(1, 1, 1, 0.6));
    messageLabel->setTextAlignment(TextAlignment::center);
    messageLabel->setNumberOfLines(3);
    messageLabel->setAdjustsFontSizeToFitWidth(true);
    root->addSubview(messageLabel);

    cancelButton_ = controlButton(localized("Cancel"), Font::systemFont(17), Color::white());
    cancelButton_->addAction(
        [weakSelf](Control&) {
            if (auto self = weakSelf.lock()) {
                self->cancel();
            }
        },
        touchUpInside);
    recognizeButton_ =
        controlButton(localized("Recognize"), Font::systemFont(17, FontWeight::semibold),
                      Color::sRGB(0, 0xe2 / 255.0, 0xa1 / 255.0, 1));
    recognizeButton_->addAction(
        [weakSelf](Control&) {
            if (auto self = weakSelf.lock()) {
                self->recognize();
            }
        },
        touchUpInside);
    controlsContainerView->setClipsToBounds(true);
    controlsContainerView->layer()->setCornerRadius(8);
    controlsContainerView->addSubview(cancelButton_);
    controlsContainerView->addSubview(recognizeButton_);
    root->addSubview(controlsContainerView);
    showHelp(nextHelpType());
}

void CropImageViewController::viewWillLayoutSubviews() {
    auto root = view();
    const Rect area = root->bounds();
    const EdgeInsets safe = root->safeAreaInsets();
    previewContainer->setFrame(area);
    // The preview keeps its transform: its bounds and centre place it.
    preview->setBounds(Rect{{0, 0}, area.size});
    preview->setCenter(Point{area.midX(), area.midY()});
    cropView->setFrame(area);
    const double width = area.width() - safe.left - safe.right - 32;
    messageLabel->setFrame(Rect{{safe.left + 16, safe.top + 4}, {width, 54}});
    // On a view 812 high with a bottom safe inset of 34, not on a pad, the controls start at 812 -
    // 34 - 66 - 56 = 656, and the hint, 120 high, at 656 - 86 - 120 = 450.
    const double bottomInset = currentIdiomIsPad() ? 116 : 66;
    const Rect controls{{safe.left + 16, area.height() - safe.bottom - bottomInset - 56},
                        {width, 56}};
    controlsContainerView->setFrame(controls);
    // Leaves a gap of one point between the buttons: a width of 343 gives two of 171, the second
    // starting at 172.
    const double half = (width - 1) / 2;
    cancelButton_->setFrame(Rect{{0, 0}, {half, 56}});
    recognizeButton_->setFrame(Rect{{half + 1, 0}, {half, 56}});
    if (helpView) {
        const Size size = helpView->intrinsicContentSize();
        helpView->setFrame(
            Rect{{area.midX() - size.width / 2, controls.minY() - 86 - size.height}, size});
    }
}

// Takes down the current hint before putting up another, so at most one is on screen; without a
// type it only takes down. The new hint has no frame yet, and the layout pass requested at the end
// gives it one.
void CropImageViewController::showHelp(std::optional<HelpView::HelpType> type) {
    if (helpView) {
        helpView->removeFromSuperview();
        helpView.reset();
    }
    if (!type) {
        return;
    }
    helpView = make<HelpView>(*type);
    view()->addSubview(helpView);
    view()->setNeedsLayout();
}

// The flag has to be stored before the next hint is chosen, or the same one would come back. This
// replaces or clears `helpView`, so a caller must not go on using the old hint.
void CropImageViewController::markHelpShown(const std::string& key) {
    defaults_.set(true, key);
    defaults_.synchronize();
    showHelp(nextHelpType());
}

void CropImageViewController::cancel() {
    if (auto receiver = delegate.lock()) {
        receiver->cropImageViewControllerDidCancel(*this);
    }
}

void CropImageViewController::recognize() {
    // Checked before rendering, so no picture is drawn when nobody is there to take it.
    auto receiver = delegate.lock();
    if (!receiver) {
        return;
    }
    const Image picture = render(*previewContainer, Screen::main().scale());
    // Passed on without conversion, which relies on layout giving the preview container and the
    // viewfinder the same area, the whole root view.
    const Rect finderRect = cropView->finderView->equationViewFinder->frame();
    receiver->cropImageViewControllerDidRender(*this, picture, finderRect);
}

// Handles a change for all gestures in progress, not just the reporting one. The recognisers
// report totals since their start, so the sum is built anew on the saved transform each time;
// building on the current one would apply the same movement repeatedly.
void CropImageViewController::processTransform(GestureRecognizer& recognizer) {
    switch (recognizer.state()) {
    case GestureRecognizerState::began:
        // Only the first gesture of a run saves the starting transform. If a rotation joining a
        // running pinch saved it again, the zoom made so far would be in the base and be applied a
        // second time.
        if (gestures_.empty()) {
            initialTransform = preview->transform();
            currentScale = 1;
        }
        // Plain pointers suffice here, as the recognisers belong to the preview container, which
        // the controller owns.
        gestures_.insert(&recognizer);
        return;
    case GestureRecognizerState::ended:
    case GestureRecognizerState::cancelled:
    case GestureRecognizerState::failed:
        gestures_.erase(&recognizer);
        return;
    case GestureRecognizerState::changed:
        break;
    case GestureRecognizerState::possible:
        return;
    }
    if (!initialTransform) {
        return;
    }
    AffineTransform transform = *initialTransform;
    for (GestureRecognizer* gesture : gestures_) {
        if (const auto* rotation = dynamic_cast<RotationGestureRecognizer*>(gesture)) {
            transform = transform.rotated(rotation->rotation());
            // Only the matching gesture dismisses a hint: rotating while the zoom hint is up
            // leaves it there and stores no flag.
            if (helpView && helpView->helpType == HelpView::HelpType::rotate) {
                markHelpShown(rotateHelpKey());
            }
        } else if (const auto* pinch = dynamic_cast<PinchGestureRecognizer*>(gesture)) {
            double scale = pinch->scale();
            const AffineTransform candidate = preview->transform().scaledBy(scale, scale);
            // The length of (a, c) gives the zoom whatever the rotation. At twice the size and a
            // quarter turn, a is 0 and c is 2 or -2, so k is still 2.
            const double k = std::sqrt(candidate.a * candidate.a + candidate.c * candidate.c);
            if (k > 2 || k < 0.5) {
                // Falls back to the last accepted scale of this run, or to 1 if none was accepted
                // yet, instead of skipping the pinch; skipping would drop its zoom from the
                // rebuilt transform.
                scale = currentScale;
            } else {
                currentScale = scale;
            }
            transform = transform.scaledBy(scale, scale);
            if (helpView && helpView->helpType == HelpView::HelpType::zoom) {
                markHelpShown(zoomHelpKey());
            }
        } else if (const auto* pan = dynamic_cast<PanGestureRecognizer*>(gesture)) {
            // Measured in the preview's own coordinates because translatedBy moves before the
            // existing zoom and rotation apply. On a picture at twice its size, 100 points of
            // finger travel are 50 here and come out as 100 on screen.
            const Point translation = pan->translation(preview.get());
            transform = transform.translatedBy(translation.x, translation.y);
        }
    }
    preview->setTransform(transform);
}

} // namespace velmora
