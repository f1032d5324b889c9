// Stands for the platform's image picker over the photo library: the library is the folder a
// test or the app's configuration names (`PhotoLibrary`); the picker shows one tile per file,
// and tapping a tile chooses it (its picture decoded with its orientation, or no picture when
// the file is not one), while "Cancel" cancels.
#pragma once

#include "system/ui/Button.hpp"
#include "system/ui/Image.hpp"
#include "system/ui/ViewController.hpp"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace sys::camera {

class PhotoLibrary {
public:
    static PhotoLibrary& shared();
    // The folder whose files are the library, in the order of their names; none: no library.
    void setFolder(std::optional<std::filesystem::path> folder);
    std::optional<std::filesystem::path> folder() const;
    std::vector<std::filesystem::path> files() const;

private:
    mutable std::mutex mutex_;
    std::optional<std::filesystem::path> folder_;
};

enum class ImagePickerSourceType { photoLibrary, camera };

// What the picker hands over: the chosen file and, when it holds a picture, the picture.
struct PickedMedia {
    std::filesystem::path fileURL;
    std::optional<ui::Image> originalImage;
};

class ImagePickerController;

class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void imagePickerDidFinishPicking(ImagePickerController& picker,
                                             const PickedMedia& media) = 0;
    virtual void imagePickerDidCancel(ImagePickerController& picker) = 0;
};

class ImagePickerController : public ui::ViewController {
public:
    static constexpr const char* cancelIdentifier = "imagePicker.cancel";
    // The tile of the library's file at `index`: "imagePicker.item.<index>".
    static std::string itemIdentifier(std::size_t index);

    // The photo library is available while a library folder is set; the camera source is not
    // offered by this stand-in.
    static bool isSourceTypeAvailable(ImagePickerSourceType type);

    ImagePickerSourceType sourceType = ImagePickerSourceType::photoLibrary;
    bool allowsEditing = false;
    std::weak_ptr<ImagePickerControllerDelegate> delegate;

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

private:
    void choose(std::size_t index);

    std::vector<std::filesystem::path> files_;
    std::vector<std::shared_ptr<ui::Button>> tiles_;
    std::shared_ptr<ui::Button> cancel_;
};

} // namespace sys::camera
