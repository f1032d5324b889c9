// The look of the consent banner and the privacy settings screen. Styles compare by their id only,
// so values holding a style compare equal whatever palette it was built from.
#pragma once

#include "system/ui/View.hpp"

#include <string>

namespace torvlegal {

struct TrackingConsentStyle {
    std::string id;

    friend bool operator==(const TrackingConsentStyle& left, const TrackingConsentStyle& right) {
        return left.id == right.id;
    }
};

// A banner view of the app's own, shown in place of the standard banner.
class BannerUIViewProtocol : public sys::ui::View {
public:
    using sys::ui::View::View;
};

} // namespace torvlegal
