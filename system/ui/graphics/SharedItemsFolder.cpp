/*
 * Writes the items of a share as separate files in a numbered folder, and can register itself as
 * the share sheet's recorder so that this happens for each share reported to it. Text goes out as
 * it stands, while images are encoded as PNG first.
 */
#include "system/ui/graphics/SharedItemsFolder.hpp"

#include "system/ui/graphics/ImageCodec.hpp"

#include <atomic>
#include <fstream>
#include <string>

namespace sys::ui {

namespace {

// Binary mode keeps PNG bytes and line ends unaltered, and truncation replaces a file of the same
// name.
void writeFile(const std::filesystem::path& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void writeText(const std::filesystem::path& path, const std::string& text) {
    writeFile(path, text.data(), text.size());
}

} // namespace

std::filesystem::path writeSharedItems(const std::filesystem::path& folder,
                                       const SharedItems& items) {
    // Atomic, so shares from different threads get different numbers. The count spans all folders:
    // a first share into one and a second into another give share-1 and share-2.
    static std::atomic<int> shares{0};
    const auto share = folder / ("share-" + std::to_string(++shares));
    std::filesystem::create_directories(share);
    writeText(share / "activity.txt", items.activityType);
    if (items.subject) {
        writeText(share / "subject.txt", *items.subject);
    }
    for (std::size_t i = 0; i < items.texts.size(); ++i) {
        writeText(share / ("text-" + std::to_string(i + 1) + ".txt"), items.texts[i]);
    }
    for (std::size_t i = 0; i < items.images.size(); ++i) {
        const auto png = ImageCodec::pngData(*items.images[i]);
        writeFile(share / ("image-" + std::to_string(i + 1) + ".png"), png.data(), png.size());
    }
    for (std::size_t i = 0; i < items.urls.size(); ++i) {
        writeText(share / ("url-" + std::to_string(i + 1) + ".txt"),
                  items.urls[i].absoluteString());
    }
    return share;
}

void recordSharesInFolder(std::filesystem::path folder) {
    // The callback owns its copy of the path, since it runs after this function has returned.
    ActivityViewController::setRecorder([folder = std::move(folder)](const SharedItems& items) {
        writeSharedItems(folder, items);
    });
}

} // namespace sys::ui
