// Downloads the picture of a solution: a single-value stream of the decoded image, started
// when subscribed and cancelled when disposed. The live loader keeps the pictures it decoded
// in memory by address, so a picture is downloaded once per process.
#pragma once

#include "system/sdk/rx/Single.hpp"
#include "system/ui/Image.hpp"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace velmora {

using SolutionImage = std::shared_ptr<const sys::ui::Image>;
using SolutionImageLoader = std::function<sys::rx::Single<SolutionImage>(const std::string& url)>;

/// Why a picture did not arrive: an address that is no URL, a transport error, a status outside
/// 200–299, or data that is no picture.
class SolutionImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Over the shared URL session and the image codec; the stream ends on the main loop.
SolutionImageLoader liveSolutionImageLoader();

} // namespace velmora
