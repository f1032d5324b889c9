/*
 * Shows the files of the library folder as a grid of tiles and reports the tapped one, or a
 * cancel, to a delegate. Loading the view copies the sorted file list and builds one button per
 * file; layout then places the buttons, and a tap leads through its index back to the file. The
 * file list and the tiles share that index, so they must stay the same length and in the same
 * order.
 */
#include "system/camera/ImagePickerController.hpp"

#include "system/foundation/RegularFile.hpp"
#include "system/ui/graphics/ImageCodec.hpp"

#include <algorithm>

namespace sys::camera {

using namespace sys::ui;

PhotoLibrary& PhotoLibrary::shared() {
    static PhotoLibrary library;
    return library;
}

void PhotoLibrary::setFolder(std::optional<std::filesystem::path> folder) {
    const std::lock_guard lock(mutex_);
    folder_ = std::move(folder);
}

std::optional<std::filesystem::path> PhotoLibrary::folder() const {
    const std::lock_guard lock(mutex_);
    return folder_;
}

std::vector<std::filesystem::path> PhotoLibrary::files() const {
    std::vector<std::filesystem::path> files;
    // Works on a copy of the folder path, so the mutex is not held while the directory is read.
    const auto library = folder();
    if (!library) {
        return files;
    }
    std::error_code error;
    for (std::filesystem::directory_iterator it(*library, error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_regular_file(error)) {
            files.push_back(it->path());
        }
    }
    // The order decides which index, and so which accessibility identifier, a file gets.
    std::sort(files.begin(), files.end());
    return files;
}

namespace {

// A picture of the library's folder is far smaller than this.
constexpr std::size_t maximumPictureFileBytes = 64 * 1024 * 1024;

// None covers a file that cannot be read as well as one that holds no decodable picture; the
// callers treat both alike.
std::optional<Image> decodedFile(const std::filesystem::path& file) {
    try {
        const auto text = readRegularFile(file, maximumPictureFileBytes, Links::follow);
        if (!text) {
            return std::nullopt;
        }
        return ImageCodec::decode(std::vector<std::uint8_t>(text->begin(), text->end()));
    } catch (const FileError&) {
        return std::nullopt;
    } catch (const ImageDecodingError&) {
        return std::nullopt;
    }
}

} // namespace

std::string ImagePickerController::itemIdentifier(std::size_t index) {
    return "imagePicker.item." + std::to_string(index);
}

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType type) {
    return type == ImagePickerSourceType::photoLibrary && PhotoLibrary::shared().folder();
}

void ImagePickerController::viewDidLoad() {
    view()->setBackgroundColor(Color::white());
    // Read once per load: files added to the folder later get no tile.
    files_ = PhotoLibrary::shared().files();
    // The controller owns the buttons and the buttons own their actions, so a strong pointer in an
    // action would form a cycle and keep the controller alive.
    std::weak_ptr<ImagePickerController> weakSelf = weakAs<ImagePickerController>();
    for (std::size_t i = 0; i < files_.size(); ++i) {
        auto tile = make<Button>();
        tile->setAccessibilityIdentifier(itemIdentifier(i));
        tile->setBackgroundColor(Color::sRGB(0.9, 0.9, 0.92, 1));
        tile->setClipsToBounds(true);
        if (const auto picture = decodedFile(files_[i])) {
            tile->setImage(std::make_shared<const Image>(*picture), normalState);
            tile->imageView()->setContentMode(ContentMode::scaleAspectFill);
        } else {
            // Without a picture the file name is shown, so the tile can still be recognised and
            // chosen.
            tile->setTitle(files_[i].filename().string(), normalState);
            tile->setTitleColor(Color::black(), normalState);
        }
        tile->addAction(
            [weakSelf, i](Control&) {
                if (auto self = weakSelf.lock()) {
                    self->choose(i);
                }
            },
            touchUpInside);
        view()->addSubview(tile);
        tiles_.push_back(tile);
    }
    cancel_ = make<Button>(ButtonType::system);
    cancel_->setAccessibilityIdentifier(cancelIdentifier);
    cancel_->setTitle("Cancel", normalState);
    cancel_->addAction(
        [weakSelf](Control&) {
            if (auto self = weakSelf.lock()) {
                if (auto receiver = self->delegate.lock()) {
                    receiver->imagePickerDidCancel(*self);
                }
            }
        },
        touchUpInside);
    view()->addSubview(cancel_);
}

void ImagePickerController::viewWillLayoutSubviews() {
    const Rect bounds = view()->bounds();
    // Uses the button made in viewDidLoad, which therefore has to run before the first layout.
    cancel_->setFrame(Rect{{8, 20}, {90, 44}});
    // Three columns with four gaps of 2 points: a width of 320 gives (320 - 8) / 3 = 104 per tile.
    const double side = (bounds.width() - 4 * 2) / 3;
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        const double x = 2 + static_cast<double>(i % 3) * (side + 2);
        // Rows start at 72, below the cancel button, which ends at 64. At a width of 320, index 4
        // is in column 1 of row 1, so x is 2 + 106 = 108 and y is 72 + 106 = 178.
        const double y = 72 + static_cast<double>(i / 3) * (side + 2);
        tiles_[i]->setFrame(Rect{{x, y}, {side, side}});
    }
}

void ImagePickerController::choose(std::size_t index) {
    auto receiver = delegate.lock();
    if (!receiver || index >= files_.size()) {
        return;
    }
    // The file is decoded again because the picker keeps only paths itself. A file that is no
    // picture is still reported, with its path and no image.
    receiver->imagePickerDidFinishPicking(*this,
                                          PickedMedia{files_[index], decodedFile(files_[index])});
}

} // namespace sys::camera
