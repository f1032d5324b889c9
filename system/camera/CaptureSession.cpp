/*
 * Links a device input to photo outputs and delivers photos from the shared camera. An output gets
 * its connection once its session has both of them, and a capture then needs that connection
 * enabled and the session running. The photo is taken during the call, but the delegate hears of
 * it later, from the main loop.
 */
#include "system/camera/CaptureSession.hpp"

#include "system/camera/Camera.hpp"
#include "system/runtime/MainLoop.hpp"

#include <algorithm>

namespace sys::camera {

std::shared_ptr<CaptureDeviceInput>
CaptureDeviceInput::make(std::shared_ptr<CaptureDevice> device) {
    if (!device || Camera::shared().inputFails()) {
        throw CaptureDeviceError("The camera could not be opened");
    }
    return std::make_shared<CaptureDeviceInput>(std::move(device));
}

std::shared_ptr<CaptureConnection> PhotoOutput::connection() const {
    return connection_;
}

void PhotoOutput::capturePhoto(const PhotoSettings& settings,
                               std::weak_ptr<PhotoCaptureDelegate> delegate) {
    // The output refers to its session weakly, so a session that is gone counts as not running.
    const auto session = session_.lock();
    if (!connection_ || !connection_->isEnabled() || !session || !session->isRunning()) {
        throw CaptureDeviceError("No active and enabled video connection");
    }
    lastSettings_ = settings;
    // Taken now and not in the posted task, so photos follow the order of the capture calls. A
    // photo without data is still delivered, with a null error, and the delegate has to check for
    // it.
    CapturePhoto photo(Camera::shared().takePicture());
    // The task keeps the output alive until delivery but not the delegate; if that is gone by
    // then, the photo is dropped.
    mainLoop().post([self = shared_from_this(), delegate, photo = std::move(photo)] {
        if (auto receiver = delegate.lock()) {
            receiver->photoOutputDidFinishProcessingPhoto(*self, photo, nullptr);
        }
    });
}

bool CaptureSession::canAddInput(const CaptureDeviceInput& input) const {
    // A session takes one input; addInput ignores a second one silently.
    return inputs_.empty() && input.device() != nullptr;
}

void CaptureSession::addInput(std::shared_ptr<CaptureDeviceInput> input) {
    if (input && canAddInput(*input)) {
        inputs_.push_back(std::move(input));
        connectOutputs();
    }
}

bool CaptureSession::canAddOutput(const PhotoOutput& output) const {
    // Outputs are compared by address, and one that belongs to another living session is refused.
    return std::none_of(outputs_.begin(), outputs_.end(),
                        [&](const auto& added) { return added.get() == &output; }) &&
           output.session_.expired();
}

void CaptureSession::addOutput(const std::shared_ptr<PhotoOutput>& output) {
    if (output && canAddOutput(*output)) {
        // This needs the session to be owned by a shared_ptr. Otherwise the link stays empty and
        // capturing throws.
        output->session_ = weak_from_this();
        outputs_.push_back(output);
        connectOutputs();
    }
}

// Called after adding an input and after adding an output, so either may come first. Existing
// connections are kept, since replacing one would lose its enabled state and orientation.
void CaptureSession::connectOutputs() {
    if (inputs_.empty()) {
        return;
    }
    for (const auto& output : outputs_) {
        if (!output->connection_) {
            output->connection_ = std::make_shared<CaptureConnection>();
        }
    }
}

void CaptureSession::startRunning() {
    // Counts calls, including those made while the session already runs.
    ++starts_;
    running_ = true;
}

} // namespace sys::camera
