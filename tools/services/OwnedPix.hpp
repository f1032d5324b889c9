// A Leptonica picture owned by a unique pointer, destroyed with Leptonica's own function.
#pragma once

#include <leptonica/allheaders.h>
#include <memory>

namespace tools {

struct PixRelease {
    void operator()(PIX* pix) const { pixDestroy(&pix); }
};
using OwnedPix = std::unique_ptr<PIX, PixRelease>;

} // namespace tools
