#include "Velmora/Solutions/ButtonLooks.hpp"

#include "system/ui/ActivityIndicatorView.hpp"
#include "system/ui/Label.hpp"

#include <array>
#include <cmath>
#include <cstdint>

namespace velmora {

using namespace sys::ui;

namespace {

std::shared_ptr<const Image> greenPixel(double alpha) {
    const std::array<std::uint8_t, 4> rgba{0, 210, 116,
                                           static_cast<std::uint8_t>(std::lround(alpha * 255))};
    return std::make_shared<const Image>(Size{1, 1}, 1, ImageOrientation::up,
                                         std::span<const std::uint8_t>(rgba));
}

} // namespace

void applyStateBackgrounds(Button& button) {
    static const auto normal = greenPixel(1);
    static const auto highlighted = greenPixel(0.6);
    static const auto disabled = greenPixel(0.3);
    button.setBackgroundImage(normal, normalState);
    button.setBackgroundImage(highlighted, highlightedState);
    button.setBackgroundImage(disabled, disabledState);
}

void setButtonLoading(Button& button, bool loading) {
    auto existing =
        std::dynamic_pointer_cast<ActivityIndicatorView>(button.viewWithTag(buttonSpinnerTag));
    if (!loading) {
        if (existing) {
            existing->stopAnimating();
            existing->removeFromSuperview();
        }
        return;
    }
    auto spinner = existing ? existing : make<ActivityIndicatorView>();
    spinner->setTag(buttonSpinnerTag);
    spinner->setColor(button.titleColor(disabledState).value_or(button.currentTitleColor()));
    if (!existing) {
        button.addSubview(spinner);
    }
    button.layoutIfNeeded();
    const Rect title = button.titleLabel()->frame();
    const Size size = spinner->intrinsicContentSize();
    spinner->setFrame(
        Rect{{title.maxX() + 16 - size.width / 2, title.midY() - size.height / 2}, size});
    spinner->startAnimating();
}

} // namespace velmora
