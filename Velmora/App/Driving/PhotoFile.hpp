// A photo file given to a scripted run, read and decoded, or the reason it cannot be used, in
// words a person can act on: missing, unreadable, not a JPEG or PNG picture, damaged, too large.
#pragma once

#include "system/ui/Image.hpp"

#include <cstdint>
#include <filesystem>
#include <stdexcept>

namespace velmora::driving {

class PhotoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Photo files above this size are refused before they are read (a phone photo is a few MB).
inline constexpr std::uintmax_t maximumPhotoBytes = 40u << 20;

// The decoded picture of the file; throws PhotoError with the reason.
sys::ui::Image readPhoto(const std::filesystem::path& file);

} // namespace velmora::driving
