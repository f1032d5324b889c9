// The banner formats and what a banner slot view hears from its mediator adapters.
#pragma once

#include "platform/config/AdsModule.hpp"
#include "system/ui/View.hpp"

#include <cstdint>
#include <optional>

namespace tilvane {

enum class BannerFormat : std::int64_t { banner = 0, leaderboard = 1, mediumRectangle = 2 };

// 0 to 2; any other value gives nothing.
std::optional<BannerFormat> bannerFormatFromRawValue(std::int64_t value);

// The observer of a mediator adapter (the banner slot view).
class BannerContainer {
public:
    virtual ~BannerContainer() = default;
    // A banner of the adapter finished loading.
    virtual void bannerDidLoadWith(Mediator mediator) = 0;
    // A banner's full-screen episode ended.
    virtual void bannerDidFinishWith(Mediator mediator) = 0;
    // The adapter has just moved one of its banner views into `view`.
    virtual void bannerDidMoveTo(sys::ui::View& view, Mediator mediator) = 0;
};

} // namespace tilvane
