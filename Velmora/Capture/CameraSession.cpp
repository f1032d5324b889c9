// The capture screen's camera side: the session with its photo output and preview, the
// preview's orientation and size, the torch and the focus point.
#include "Velmora/Capture/CameraViewController.hpp"
#include "system/privacy/CameraAuthorization.hpp"
#include "system/ui/Device.hpp"

#include <algorithm>

namespace velmora {

using namespace sys::ui;
using sys::camera::CaptureDevice;

// Builds the session once and can be called on each appearance; later calls merely refresh the
// orientation. The session is kept even when no device or input could be had, so its presence does
// not mean that a picture is coming.
void CameraViewController::setupCamera() {
    if (!session) {
        session = std::make_shared<sys::camera::CaptureSession>(sys::camera::SessionPreset::photo);
        photoOutput = std::make_shared<sys::camera::PhotoOutput>();
        if (auto device = CaptureDevice::defaultVideoDevice()) {
            try {
                auto input = sys::camera::CaptureDeviceInput::make(device);
                // The preview layer is made and the session started only after both input and
                // output were accepted. If either is refused, `videoPreviewLayer` stays null,
                // which the other methods check for.
                if (session->canAddInput(*input)) {
                    session->addInput(input);
                    if (session->canAddOutput(*photoOutput)) {
                        session->addOutput(photoOutput);
                        videoPreviewLayer = make<sys::camera::VideoPreviewLayer>(session);
                        videoPreviewLayer->setFrame(previewView->bounds());
                        // This is just a starting value: updatePreviewOrientation runs at the end
                        // of this same call and sets the one that fits the device.
                        videoPreviewLayer->connection()->setVideoOrientation(
                            sys::camera::VideoOrientation::landscapeRight);
                        previewView->layer()->addSublayer(videoPreviewLayer);
                        session->startRunning();
                    }
                }
            } catch (const sys::camera::CaptureDeviceError&) {
                // No input: the preview stays empty and the shutter does nothing.
            }
        }
    }
    updatePreviewOrientation();
}

void CameraViewController::updatePreviewOrientation() {
    if (!videoPreviewLayer) {
        return;
    }
    // The interface turns with the device, and their raw orientation values coincide with the
    // video orientation's (0 unknown, 1 portrait, 2 upside down, 3 and 4 landscape).
    const int raw = static_cast<int>(Device::current().orientation());
    // A raw value of 3 is passed on as video orientation 3. Values outside 2 to 4, such as unknown
    // or lying flat, fall back to portrait.
    videoPreviewLayer->connection()->setVideoOrientation(
        raw >= 2 && raw <= 4 ? static_cast<sys::camera::VideoOrientation>(raw)
                             : sys::camera::VideoOrientation::portrait);
    videoPreviewLayer->setBounds(view()->layer()->bounds());
}

// The preview is hidden while the viewfinder is refitted and the orientation changes, so the
// picture is not seen at the old angle in the new size.
void CameraViewController::viewWillTransitionToSize(Size size) {
    ViewController::viewWillTransitionToSize(size);
    if (videoPreviewLayer) {
        videoPreviewLayer->setHidden(true);
    }
    finderView->fitWidth(true, 0);
    updatePreviewOrientation();
    if (videoPreviewLayer) {
        videoPreviewLayer->setHidden(false);
    }
}

// The configuration lock must be given back on each way out once it was taken. The button's
// picture changes at the very end, so a failure leaves it showing the earlier state.
void CameraViewController::toggleTorch() {
    auto device = CaptureDevice::defaultVideoDevice();
    if (!device || !device->hasTorch()) {
        return;
    }
    try {
        device->lockForConfiguration();
    } catch (const sys::camera::CaptureDeviceError&) {
        return;
    }
    // The state has to be read before the next call, which switches the torch on to set its level;
    // afterwards it would look lit in either case.
    const bool wasOn = device->isTorchActive();
    try {
        device->setTorchModeOnWithLevel(1.0);
    } catch (const sys::camera::CaptureDeviceError&) {
        device->unlockForConfiguration();
        return;
    }
    // The torch is lit at this point, so going from on to off ends here, while going from off to
    // on merely confirms the mode.
    device->setTorchMode(wasOn ? sys::camera::TorchMode::off : sys::camera::TorchMode::on);
    device->unlockForConfiguration();
    setButtonImage(*flashButton, wasOn ? "icFlashOffNormal" : "icFlashOnNormal");
}

// Unlike toggleTorch this lets a CaptureDeviceError from the lock pass to the caller, so callers
// that must carry on have to catch it. The button may not exist yet, hence the check.
void CameraViewController::turnTorchOff() {
    auto device = CaptureDevice::defaultVideoDevice();
    if (!device || !device->hasTorch()) {
        return;
    }
    device->lockForConfiguration();
    device->setTorchMode(sys::camera::TorchMode::off);
    device->unlockForConfiguration();
    if (flashButton) {
        setButtonImage(*flashButton, "icFlashOffNormal");
    }
}

void CameraViewController::focusCamera(Point point) {
    if (sys::privacy::CameraAuthorization::shared().status() !=
        sys::privacy::CameraAuthorization::Status::authorized) {
        return;
    }
    auto device = CaptureDevice::defaultVideoDevice();
    if (!device) {
        return;
    }
    try {
        device->lockForConfiguration();
    } catch (const sys::camera::CaptureDeviceError&) {
        return;
    }
    // The viewfinder's point (in the preview's coordinates) as the sensor's normalised point of
    // interest, and a single focus run there.
    if (device->isFocusModeSupported(sys::camera::FocusMode::autoFocus)) {
        // The middle of the picture is the fallback when there is neither a preview layer nor a
        // preview view with a size to divide by.
        Point normalised{0.5, 0.5};
        if (videoPreviewLayer) {
            // A rectangle of no size is converted so that its corner comes back as the matching
            // point in the sensor's range.
            const Rect area =
                videoPreviewLayer->metadataOutputRectOfInterest(Rect{point, Size{0, 0}});
            normalised = Point{area.minX(), area.minY()};
        } else if (previewView && previewView->bounds().width() > 0 &&
                   previewView->bounds().height() > 0) {
            // Without a layer the point is taken as a share of the view: (195, 211) in 390 by 844
            // gives (0.5, 0.25).
            normalised = Point{point.x / previewView->bounds().width(),
                               point.y / previewView->bounds().height()};
        }
        // A touch at or beyond the picture's edge can convert to a value outside 0 to 1, the range
        // of a point of interest.
        normalised.x = std::clamp(normalised.x, 0.0, 1.0);
        normalised.y = std::clamp(normalised.y, 0.0, 1.0);
        // The point is set before the mode, so that the focus run which the mode asks for uses the
        // new place.
        device->setFocusPointOfInterest(normalised);
        device->setFocusMode(sys::camera::FocusMode::autoFocus);
    }
    device->unlockForConfiguration();
}

} // namespace velmora
