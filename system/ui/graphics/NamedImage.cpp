#include "system/ui/graphics/NamedImage.hpp"

#include "system/foundation/RegularFile.hpp"
#include "system/ui/ConsoleLog.hpp"
#include "system/ui/graphics/ImageCodec.hpp"

#include <cstdint>
#include <vector>

namespace sys::ui {
namespace {

// A picture of the bundle is far smaller than this.
constexpr std::size_t maximumImageFileBytes = 64 * 1024 * 1024;

} // namespace

std::shared_ptr<const Image> imageNamed(const std::string& name, const sys::Bundle& bundle,
                                        double scale) {
    const auto file = bundle.urlForResource(name, "png");
    if (!file) {
        return nullptr;
    }
    std::optional<std::string> bytes;
    try {
        bytes = readRegularFile(*file, maximumImageFileBytes, Links::follow);
    } catch (const FileError& error) {
        consoleLog("Image \"" + name + "\" not loaded: " + error.what());
        return nullptr;
    }
    if (!bytes) {
        return nullptr;
    }
    const std::vector<std::uint8_t> data(bytes->begin(), bytes->end());
    try {
        return std::make_shared<const Image>(ImageCodec::decode(data, scale));
    } catch (const ImageDecodingError& error) {
        consoleLog("Image \"" + name + "\" not loaded: " + error.what());
        return nullptr;
    }
}

} // namespace sys::ui
