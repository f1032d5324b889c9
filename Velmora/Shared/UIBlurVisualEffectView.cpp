/*
 * Records each blur value under its key path, replacing an earlier one, then sets the effect's
 * style on the view again.
 */
#include "Velmora/Shared/UIBlurVisualEffectView.hpp"

namespace velmora {

void UIBlurVisualEffectView::didInit() {
    sys::ui::VisualEffectView::didInit();
    setBlurValue(1.0, "scale");
}

void UIBlurVisualEffectView::setBlurValue(std::any value, const std::string& keyPath) {
    blurEffect.values[keyPath] = std::move(value);
    setEffect(blurEffect.style);
}

} // namespace velmora
