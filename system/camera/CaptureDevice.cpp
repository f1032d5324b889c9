/*
 * Keeps the torch, focus and lock state of one camera device, and asks the shared camera whether
 * the device exists, has a torch or is set up to fail. Callers first lock the device for
 * configuration, then change the torch or focus, then unlock it; a change without the lock throws.
 * The configuration lock is a plain flag, while the mutex protects the fields during each call.
 */
#include "system/camera/CaptureDevice.hpp"

#include "system/camera/Camera.hpp"

#include <string>

namespace sys::camera {

std::shared_ptr<CaptureDevice> CaptureDevice::defaultVideoDevice() {
    // The same object is handed out each time, so torch and focus settings carry over between
    // callers until they are reset.
    static const auto device = std::make_shared<CaptureDevice>();
    return Camera::shared().isAvailable() ? device : nullptr;
}

bool CaptureDevice::hasTorch() const {
    return Camera::shared().hasTorch();
}

void CaptureDevice::lockForConfiguration() {
    if (Camera::shared().lockFails()) {
        throw CaptureDeviceError("The camera could not be locked for configuration");
    }
    // The flag does not count or record who set it: locking twice succeeds, and a single unlock
    // ends both.
    const std::lock_guard lock(mutex_);
    locked_ = true;
}

void CaptureDevice::unlockForConfiguration() {
    const std::lock_guard lock(mutex_);
    locked_ = false;
}

bool CaptureDevice::isLocked() const {
    const std::lock_guard lock(mutex_);
    return locked_;
}

// Reads the flag directly, so the caller must already hold the mutex; calling isLocked() from
// there would lock it a second time.
void CaptureDevice::requireLockLocked(const char* what) const {
    if (!locked_) {
        throw CaptureDeviceError(std::string(what) + " needs the camera locked for configuration");
    }
}

TorchMode CaptureDevice::torchMode() const {
    const std::lock_guard lock(mutex_);
    return torchMode_;
}

bool CaptureDevice::isTorchActive() const {
    const std::lock_guard lock(mutex_);
    return torchMode_ == TorchMode::on;
}

void CaptureDevice::setTorchModeOnWithLevel(double level) {
    // The camera is asked before this device's mutex is taken, so the two mutexes are never held
    // together here. A level of 0 fails and 1 is accepted; the level itself is not stored.
    const bool fails = !hasTorch() || Camera::shared().torchFails() || level <= 0 || level > 1;
    const std::lock_guard lock(mutex_);
    // Checked first, so a missing configuration lock is reported ahead of a torch failure.
    requireLockLocked("Switching the torch on");
    if (fails) {
        throw CaptureDeviceError("The torch could not be switched on");
    }
    torchMode_ = TorchMode::on;
}

void CaptureDevice::setTorchMode(TorchMode mode) {
    const std::lock_guard lock(mutex_);
    requireLockLocked("Setting the torch mode");
    torchMode_ = mode;
}

bool CaptureDevice::isFocusModeSupported(FocusMode) const {
    return true;
}

ui::Point CaptureDevice::focusPointOfInterest() const {
    const std::lock_guard lock(mutex_);
    return focusPoint_;
}

void CaptureDevice::setFocusPointOfInterest(ui::Point point) {
    const std::lock_guard lock(mutex_);
    requireLockLocked("Setting the focus point");
    // Both ends are allowed, so {0, 1} is a valid corner. A rejected point leaves the earlier one
    // in place.
    if (point.x < 0 || point.x > 1 || point.y < 0 || point.y > 1) {
        throw CaptureDeviceError("A focus point of interest lies within 0 to 1");
    }
    focusPoint_ = point;
}

FocusMode CaptureDevice::focusMode() const {
    const std::lock_guard lock(mutex_);
    return focusMode_;
}

void CaptureDevice::setFocusMode(FocusMode mode) {
    const std::lock_guard lock(mutex_);
    requireLockLocked("Setting the focus mode");
    focusMode_ = mode;
}

void CaptureDevice::reset() {
    const std::lock_guard lock(mutex_);
    locked_ = false;
    torchMode_ = TorchMode::off;
    focusPoint_ = {0.5, 0.5};
    focusMode_ = FocusMode::continuousAutoFocus;
}

} // namespace sys::camera
