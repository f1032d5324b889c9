/*
 * Measures the room on a throwaway button: only its styled intrinsic width counts, so it never
 * joins a view tree.
 */
#include "libs/legal/Implementation/TrackingConsentUI/Settings/SettingsRowSupport.hpp"

#include "libs/ui/FrittleElements/ImageButton.hpp"

namespace torvlegal {

double switchTrailingRoom(const TrackingConsentStyle& style) {
    const auto chevron = sys::ui::make<frittleelements::ImageButton>();
    style.cellExpandButton.style(*chevron, false);
    return switchTrailingRoom(chevron->intrinsicContentSize().width);
}

} // namespace torvlegal
