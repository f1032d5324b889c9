/*
 * Wraps constraint set-up and markup parsing for screens; pinning without a superview is a fatal
 * error.
 */
#include "Velmora/Shared/ViewUtilities.hpp"

#include "system/runtime/Fatal.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/MarkupText.hpp"

namespace velmora {

void pinToSuperview(sys::ui::View& view, const sys::ui::EdgeInsets& insets) {
    auto superview = view.superview();
    if (!superview) {
        sys::fatal("pinToSuperview needs a superview", "Velmora/ViewUtilities");
    }
    view.setTranslatesAutoresizingMaskIntoConstraints(false);
    // The insets are added unsigned-flipped: a right inset of 16 puts the right edge 16 beyond the
    // superview's, and -16 puts it 16 inside.
    sys::ui::LayoutConstraint::activate({
        view.leftAnchor().constraint(superview->leftAnchor(), insets.left),
        view.rightAnchor().constraint(superview->rightAnchor(), insets.right),
        view.topAnchor().constraint(superview->topAnchor(), insets.top),
        view.bottomAnchor().constraint(superview->bottomAnchor(), insets.bottom),
    });
}

std::optional<sys::ui::AttributedString> htmlAttributedString(std::string_view text) {
    return sys::ui::attributedStringFromMarkup(text);
}

} // namespace velmora
