/*
 * Lists the JPEG files of one folder and serves them as what the sensor sees, next to a set of
 * switches that other code reads to imitate hardware states. An index into the sorted list marks
 * the current file: taking a picture returns its raw bytes and moves the index on, while asking
 * for a frame decodes the same file and leaves the index alone. One mutex guards the list, the
 * index, the cached frame and the switches, and it is released while files are read or decoded.
 */
#include "system/camera/Camera.hpp"

#include "system/foundation/RegularFile.hpp"
#include "system/ui/graphics/ImageCodec.hpp"

#include <algorithm>

namespace sys::camera {
namespace {

// The extension is compared in lower case, so "A.JPG" and "b.Jpeg" count as well. Only the name is
// looked at; content that is no JPEG shows up later, when decoding fails.
bool isJpegFile(const std::filesystem::path& path) {
    auto extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".jpg" || extension == ".jpeg";
}

// A photo of the camera's folder is far smaller than this.
constexpr std::size_t maximumPhotoFileBytes = 64 * 1024 * 1024;

// A file error and an empty result both become none, so callers need not handle exceptions from
// reading.
std::optional<Data> readFile(const std::filesystem::path& path) {
    std::optional<std::string> bytes;
    try {
        bytes = readRegularFile(path, maximumPhotoFileBytes, Links::follow);
    } catch (const FileError&) {
        return std::nullopt;
    }
    if (!bytes) {
        return std::nullopt;
    }
    return Data(bytes->begin(), bytes->end());
}

} // namespace

Camera& Camera::shared() {
    static Camera camera;
    return camera;
}

void Camera::setPhotoFolder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // The error code overloads keep a missing or unreadable folder from throwing: the loop does
    // not start and the list stays empty.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_regular_file(error) && isJpegFile(it->path())) {
            files.push_back(it->path());
        }
    }
    // Directory iteration has no specified order, so sorting is what makes the sequence of
    // pictures repeatable.
    std::sort(files.begin(), files.end());
    const std::lock_guard lock(mutex_);
    // The cached frame goes together with the list, because the same path may now hold another
    // picture.
    files_ = std::move(files);
    next_ = 0;
    frameFile_.reset();
    frame_.reset();
}

void Camera::setAvailable(bool available) {
    const std::lock_guard lock(mutex_);
    available_ = available;
}

bool Camera::isAvailable() const {
    const std::lock_guard lock(mutex_);
    return available_;
}

void Camera::setHasTorch(bool hasTorch) {
    const std::lock_guard lock(mutex_);
    hasTorch_ = hasTorch;
}

bool Camera::hasTorch() const {
    const std::lock_guard lock(mutex_);
    return hasTorch_;
}

void Camera::setLockFails(bool fails) {
    const std::lock_guard lock(mutex_);
    lockFails_ = fails;
}

bool Camera::lockFails() const {
    const std::lock_guard lock(mutex_);
    return lockFails_;
}

void Camera::setTorchFails(bool fails) {
    const std::lock_guard lock(mutex_);
    torchFails_ = fails;
}

bool Camera::torchFails() const {
    const std::lock_guard lock(mutex_);
    return torchFails_;
}

void Camera::setInputFails(bool fails) {
    const std::lock_guard lock(mutex_);
    inputFails_ = fails;
}

bool Camera::inputFails() const {
    const std::lock_guard lock(mutex_);
    return inputFails_;
}

// The caller must hold the mutex, which is not recursive.
std::optional<std::filesystem::path> Camera::currentFileLocked() const {
    if (files_.empty()) {
        return std::nullopt;
    }
    return files_[next_ % files_.size()];
}

std::optional<Data> Camera::takePicture() {
    std::optional<std::filesystem::path> file;
    {
        const std::lock_guard lock(mutex_);
        file = currentFileLocked();
        if (file) {
            // The index moves before the file is read, so an unreadable file is passed over by the
            // next call. With three files it runs 0, 1, 2, 0.
            next_ = (next_ + 1) % files_.size();
        }
    }
    return file ? readFile(*file) : std::nullopt;
}

std::optional<ui::Image> Camera::currentFrame() {
    std::optional<std::filesystem::path> file;
    {
        const std::lock_guard lock(mutex_);
        file = currentFileLocked();
        // A file that failed to decode is remembered too, with an empty frame, so it is not read
        // again on each call. Without files both sides are none and so is the frame.
        if (file == frameFile_) {
            return frame_;
        }
    }
    std::optional<ui::Image> frame;
    if (file) {
        if (const auto bytes = readFile(*file)) {
            try {
                frame = ui::ImageCodec::decode(*bytes);
            } catch (const ui::ImageDecodingError&) {
                frame.reset();
            }
        }
    }
    const std::lock_guard lock(mutex_);
    frameFile_ = file;
    frame_ = frame;
    return frame;
}

void Camera::reset() {
    const std::lock_guard lock(mutex_);
    files_.clear();
    next_ = 0;
    frameFile_.reset();
    frame_.reset();
    available_ = true;
    hasTorch_ = true;
    lockFails_ = false;
    torchFails_ = false;
    inputFails_ = false;
}

} // namespace sys::camera
