#include "system/ui/graphics/NamedImage.hpp"

#include "system/ui/ConsoleLog.hpp"
#include "system/ui/graphics/ImageCodec.hpp"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace sys::ui {

std::shared_ptr<const Image> imageNamed(const std::string& name, const sys::Bundle& bundle,
                                        double scale) {
    const auto file = bundle.urlForResource(name, "png");
    if (!file) {
        return nullptr;
    }
    std::ifstream stream(*file, std::ios::binary);
    const std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(stream), {}};
    try {
        return std::make_shared<const Image>(ImageCodec::decode(data, scale));
    } catch (const ImageDecodingError& error) {
        consoleLog("Image \"" + name + "\" not loaded: " + error.what());
        return nullptr;
    }
}

} // namespace sys::ui
