// Stands for the phone's camera hardware: what a test or the app's configuration sets up (is
// there a camera, a torch, does locking or the torch fail) and the pictures the sensor sees. The
// pictures are the JPEG files of one folder, taken in the order of their names and then again
// from the start; each photo is the file's bytes as they are, EXIF orientation included.
#pragma once

#include "system/foundation/Data.hpp"
#include "system/ui/Image.hpp"

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

namespace sys::camera {

class Camera {
public:
    static Camera& shared();

    // The folder whose ".jpg" and ".jpeg" files the sensor sees; the first one is in front of
    // the lens. A folder without such files makes a camera that sees nothing.
    void setPhotoFolder(const std::filesystem::path& folder);
    // Whether the phone has a back camera at all (true), and whether it has a torch (true).
    void setAvailable(bool available);
    bool isAvailable() const;
    void setHasTorch(bool hasTorch);
    bool hasTorch() const;
    // Failures a test asks for: locking the device for configuration, switching the torch on,
    // making the device input.
    void setLockFails(bool fails);
    bool lockFails() const;
    void setTorchFails(bool fails);
    bool torchFails() const;
    void setInputFails(bool fails);
    bool inputFails() const;

    // The bytes of the picture in front of the lens; then the next file comes in front. None
    // when the folder has no pictures or the file cannot be read.
    std::optional<Data> takePicture();
    // The picture in front of the lens as the preview shows it, decoded with its orientation;
    // none when there is none or it cannot be decoded.
    std::optional<ui::Image> currentFrame();

    // No folder, a camera with a torch, no failures.
    void reset();

private:
    std::optional<std::filesystem::path> currentFileLocked() const;

    mutable std::mutex mutex_;
    std::vector<std::filesystem::path> files_;
    std::size_t next_ = 0;
    std::optional<std::filesystem::path> frameFile_;
    std::optional<ui::Image> frame_;
    bool available_ = true;
    bool hasTorch_ = true;
    bool lockFails_ = false;
    bool torchFails_ = false;
    bool inputFails_ = false;
};

} // namespace sys::camera
