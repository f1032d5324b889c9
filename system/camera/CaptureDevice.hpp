// Stands for the platform's capture device: the back camera with its torch and focus, changed
// only while locked for configuration.
#pragma once

#include "system/ui/geometry/Point.hpp"

#include <memory>
#include <mutex>
#include <stdexcept>

namespace sys::camera {

class CaptureDeviceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TorchMode { off, on, automatic };
enum class FocusMode { locked, autoFocus, continuousAutoFocus };

class CaptureDevice {
public:
    // The back camera; none when the phone has no camera (`Camera::setAvailable`).
    static std::shared_ptr<CaptureDevice> defaultVideoDevice();

    bool hasTorch() const;
    // Throws `CaptureDeviceError` when the device cannot be locked.
    void lockForConfiguration();
    void unlockForConfiguration();
    bool isLocked() const;

    TorchMode torchMode() const;
    bool isTorchActive() const;
    // Both throw `CaptureDeviceError` when the device is not locked; switching on also when the
    // torch cannot be lit.
    void setTorchModeOnWithLevel(double level);
    void setTorchMode(TorchMode mode);

    bool isFocusModeSupported(FocusMode mode) const;
    // The point of interest is normalised, 0 to 1 on both axes of the sensor's picture.
    ui::Point focusPointOfInterest() const;
    void setFocusPointOfInterest(ui::Point point);
    FocusMode focusMode() const;
    void setFocusMode(FocusMode mode);

    // Torch off, focus in the middle with continuous auto-focus, unlocked.
    void reset();

private:
    void requireLockLocked(const char* what) const;

    mutable std::mutex mutex_;
    bool locked_ = false;
    TorchMode torchMode_ = TorchMode::off;
    ui::Point focusPoint_{0.5, 0.5};
    FocusMode focusMode_ = FocusMode::continuousAutoFocus;
};

} // namespace sys::camera
