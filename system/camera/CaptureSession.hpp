// Stands for the platform's capture session with its device input, photo output and their
// connections: a session carries pictures from the camera's input to its outputs while running.
#pragma once

#include "system/camera/CaptureDevice.hpp"
#include "system/foundation/Data.hpp"

#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace sys::camera {

enum class VideoOrientation { portrait = 1, portraitUpsideDown, landscapeRight, landscapeLeft };

// The path of pictures to an output or a preview: it can be disabled (the preview freezes), and
// it carries the orientation of the pictures.
class CaptureConnection {
public:
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    VideoOrientation videoOrientation() const { return orientation_; }
    void setVideoOrientation(VideoOrientation orientation) { orientation_ = orientation; }

private:
    bool enabled_ = true;
    VideoOrientation orientation_ = VideoOrientation::portrait;
};

class CaptureDeviceInput {
public:
    // Throws `CaptureDeviceError` when the camera cannot be opened.
    static std::shared_ptr<CaptureDeviceInput> make(std::shared_ptr<CaptureDevice> device);
    const std::shared_ptr<CaptureDevice>& device() const { return device_; }

    explicit CaptureDeviceInput(std::shared_ptr<CaptureDevice> device)
        : device_(std::move(device)) {}

private:
    std::shared_ptr<CaptureDevice> device_;
};

enum class FlashMode { off, on, automatic };

struct PhotoSettings {
    FlashMode flashMode = FlashMode::off;
    bool isHighResolutionPhotoEnabled = false;
};

// A photo as the output delivers it.
class CapturePhoto {
public:
    explicit CapturePhoto(std::optional<Data> fileData)
        : fileData_(std::move(fileData)) {}
    // The photo as a JPEG file, with the EXIF orientation of the camera; none when the sensor
    // delivered nothing.
    const std::optional<Data>& fileDataRepresentation() const { return fileData_; }

private:
    std::optional<Data> fileData_;
};

class PhotoOutput;

class PhotoCaptureDelegate {
public:
    virtual ~PhotoCaptureDelegate() = default;
    virtual void photoOutputDidFinishProcessingPhoto(PhotoOutput& output, const CapturePhoto& photo,
                                                     std::exception_ptr error) = 0;
};

class CaptureSession;

class PhotoOutput : public std::enable_shared_from_this<PhotoOutput> {
public:
    // The output's video connection: present while the output is in a session with an input.
    std::shared_ptr<CaptureConnection> connection() const;
    // Takes a photo and hands it to the delegate on the main loop. The connection must exist,
    // be enabled and its session run, as the platform demands; otherwise this throws
    // `CaptureDeviceError` and nothing is delivered.
    void capturePhoto(const PhotoSettings& settings, std::weak_ptr<PhotoCaptureDelegate> delegate);
    // The settings of the photo taken last.
    const std::optional<PhotoSettings>& lastSettings() const { return lastSettings_; }

private:
    friend class CaptureSession;
    std::weak_ptr<CaptureSession> session_;
    std::shared_ptr<CaptureConnection> connection_;
    std::optional<PhotoSettings> lastSettings_;
};

enum class SessionPreset { photo, high };

class CaptureSession : public std::enable_shared_from_this<CaptureSession> {
public:
    explicit CaptureSession(SessionPreset preset = SessionPreset::photo)
        : preset_(preset) {}

    SessionPreset sessionPreset() const { return preset_; }
    bool canAddInput(const CaptureDeviceInput& input) const;
    void addInput(std::shared_ptr<CaptureDeviceInput> input);
    bool canAddOutput(const PhotoOutput& output) const;
    void addOutput(const std::shared_ptr<PhotoOutput>& output);
    const std::vector<std::shared_ptr<CaptureDeviceInput>>& inputs() const { return inputs_; }
    const std::vector<std::shared_ptr<PhotoOutput>>& outputs() const { return outputs_; }

    void startRunning();
    void stopRunning() { running_ = false; }
    bool isRunning() const { return running_; }
    int startCount() const { return starts_; }

private:
    void connectOutputs();

    SessionPreset preset_;
    std::vector<std::shared_ptr<CaptureDeviceInput>> inputs_;
    std::vector<std::shared_ptr<PhotoOutput>> outputs_;
    bool running_ = false;
    int starts_ = 0;
};

} // namespace sys::camera
