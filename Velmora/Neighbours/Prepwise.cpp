/*
 * Answers whether the promotion may be offered, from the region of the current locale and not from
 * where the device is, and presents its page. The presenter is used unchecked, so it must not be
 * null.
 */
#include "Velmora/Neighbours/Prepwise.hpp"

#include "Velmora/Neighbours/PlaceholderScreen.hpp"
#include "system/foundation/Locale.hpp"

namespace velmora::Prepwise {

bool isAvailableInRegion() {
    const auto region = sys::Locale::current().regionCode();
    return region == "US" || region == "CA";
}

void open(Source, const std::shared_ptr<sys::ui::ViewController>& presenter) {
    presenter->present(sys::ui::make<PlaceholderScreen>("Prepwise promotion: to come"), true);
}

} // namespace velmora::Prepwise
