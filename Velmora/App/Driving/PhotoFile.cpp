/*
 * Turns a path into a decoded picture through checks that run from cheap to costly: the file's
 * kind, its size, its first bytes, then the decoding. Failures of the read and of the decoder are
 * rethrown as PhotoError, whose text is the reason shown to the person.
 */
#include "Velmora/App/Driving/PhotoFile.hpp"

#include "system/foundation/RegularFile.hpp"
#include "system/ui/graphics/ImageCodec.hpp"

#include <optional>
#include <vector>

namespace velmora::driving {

namespace {

// The length is compared first, because std::equal would otherwise read past the end of a file
// shorter than the signature.
bool startsWith(const std::vector<std::uint8_t>& bytes, std::initializer_list<std::uint8_t> start) {
    return bytes.size() >= start.size() && std::equal(start.begin(), start.end(), bytes.begin());
}

} // namespace

sys::ui::Image readPhoto(const std::filesystem::path& file) {
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (!std::filesystem::exists(status)) {
        throw PhotoError("no such file");
    }
    if (!std::filesystem::is_regular_file(status)) {
        throw PhotoError("not a file");
    }
    const auto size = std::filesystem::file_size(file, error);
    // A size that cannot be told is no failure here, since the read below has the same limit. The
    // shift gives whole MB, rounded down: 50,000,000 bytes print as 47.
    if (!error && size > maximumPhotoBytes) {
        throw PhotoError("too large (" + std::to_string(size >> 20) + " MB; at most " +
                         std::to_string(maximumPhotoBytes >> 20) + " MB)");
    }
    std::optional<std::string> text;
    try {
        text = sys::readRegularFile(file, maximumPhotoBytes, sys::Links::follow);
    } catch (const sys::FileTooLargeError&) {
        throw PhotoError("too large (at most " + std::to_string(maximumPhotoBytes >> 20) + " MB)");
    } catch (const sys::FileError&) {
        throw PhotoError("cannot be read");
    }
    // The file can vanish between the status check and the read, so a missing file is handled a
    // second time.
    if (!text) {
        throw PhotoError("no such file");
    }
    const std::vector<std::uint8_t> bytes(text->begin(), text->end());
    // The content decides and the file's extension is never looked at, so a wrongly named photo
    // still works.
    if (!startsWith(bytes, {0xFF, 0xD8, 0xFF}) &&
        !startsWith(bytes, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'})) {
        throw PhotoError("not an image (a photo is a JPEG or PNG file)");
    }
    try {
        return sys::ui::ImageCodec::decode(bytes);
    } catch (const sys::ui::ImageDecodingError& failure) {
        if (failure.reason() == sys::ui::ImageDecodingError::Reason::tooLarge) {
            throw PhotoError("too large (more than 64 million pixels)");
        }
        throw PhotoError(std::string("a damaged picture (") + failure.what() + ")");
    }
}

} // namespace velmora::driving
