/*
 * Compares background images by content and picks the URL a document link opens.
 */
#include "libs/legal/Interface/LegalAcceptanceConfiguration.hpp"

#include <algorithm>

namespace torvlegal {

bool operator==(const LegalAcceptanceConfiguration::Images& left,
                const LegalAcceptanceConfiguration::Images& right) {
    if (!left.backgroundImage || !right.backgroundImage) {
        // With a picture missing on either side, the two match only when both lack one; this also
        // guards the dereferences below.
        return left.backgroundImage.has_value() == right.backgroundImage.has_value();
    }
    const sys::ui::Image& a = *left.backgroundImage;
    const sys::ui::Image& b = *right.backgroundImage;
    // The cheap properties come first, so pixels are compared only when size, scale and
    // orientation agree.
    return a.size() == b.size() && a.scale() == b.scale() &&
           a.imageOrientation() == b.imageOrientation() &&
           std::ranges::equal(a.pixels(), b.pixels());
}

sys::URL linkURL(const LegalAcceptanceConfiguration::LegalUrlKind& kind,
                 const sys::URL& backendURL) {
    if (const auto* custom = std::get_if<LegalAcceptanceConfiguration::CustomURL>(&kind)) {
        return custom->url;
    }
    return backendURL;
}

} // namespace torvlegal
