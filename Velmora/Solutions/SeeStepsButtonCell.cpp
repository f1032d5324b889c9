/*
 * Draws one wide button in three looks and turns its taps into delegate calls. The show methods
 * change only the look, through applyLook, while the separate state field decides what a tap does
 * and whether layout applies the spinner again. Code that configures the cell therefore has to set
 * both, along with the section number in the button's tag.
 */
#include "Velmora/Solutions/SeeStepsButtonCell.hpp"

#include "Velmora/Articles/Views/ViewExtensions.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/Shared/LayerShadow.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/ui/Label.hpp"

namespace velmora {

using namespace sys::ui;

namespace {

constexpr double inset = 16;
constexpr double buttonHeight = 48;

} // namespace

void SeeStepsButtonCell::didInit() {
    BaseCell::didInit();
    viewContent = contentView();
    seeStepsBtn = make<UIGradientButton>(ButtonType::system);
    seeStepsBtn->setAccessibilityIdentifier(buttonIdentifier);
    seeStepsBtn->titleLabel()->setFont(Font::boldSystemFont(17));
    // Set once here because applyLook changes only the normal title colour; the loading look is
    // the one that disables the button and so shows this colour.
    seeStepsBtn->setTitleColor(Color::white().withAlphaComponent(0.8), disabledState);
    // The button keeps this action and the cell keeps the button, so a strong reference would form
    // a cycle.
    std::weak_ptr<SeeStepsButtonCell> weakSelf = sharedAs<SeeStepsButtonCell>();
    seeStepsBtn->addAction(
        [weakSelf](Control&) {
            if (auto self = weakSelf.lock()) {
                self->buttonTapped();
            }
        },
        touchUpInside);
    contentView()->addSubview(seeStepsBtn);
    state = State::collapsed;
    showCollapsed();
    applyShadow(*seeStepsBtn->layer(), Color::black(), 0.1, 0, 4, 9, 0);
}

void SeeStepsButtonCell::applyLook(Color bottom, Color top, Color titleColor, bool enabled,
                                   const char* titleKey, bool spinner) {
    seeStepsBtn->setButtonCornerRadius(12);
    seeStepsBtn->applyGradient(UIGradientButton::Direction::bottomToTop, {bottom, top}, {0, 1});
    seeStepsBtn->setTitleColor(titleColor, normalState);
    seeStepsBtn->setEnabled(enabled);
    seeStepsBtn->setTitle(sys::Bundle::main().localizedString(titleKey), normalState);
    seeStepsBtn->setNeedsLayout();
    // The button is laid out with its new title before the spinner is switched on or off.
    seeStepsBtn->layoutIfNeeded();
    setLoading(*seeStepsBtn, spinner);
}

void SeeStepsButtonCell::showCollapsed() {
    applyLook(colorWithHex("#00de96"), colorWithHex("#00f1c7"), Color::white(), true, "See steps",
              false);
}

void SeeStepsButtonCell::showLoading() {
    applyLook(colorWithHex("#00de96"), colorWithHex("#00f1c7"), Color::white(), false, "Solving...",
              true);
}

void SeeStepsButtonCell::showExpanded() {
    // The same colour at both ends of the gradient gives a flat grey fill.
    applyLook(colorWithHex("#d4d6e0"), colorWithHex("#d4d6e0"), colorWithHex("#0084ff"), true,
              "Hide steps", false);
}

void SeeStepsButtonCell::buttonTapped() {
    // The delegate is a raw pointer that may be null, and then taps are ignored; it must outlive
    // its use here.
    if (!delegate) {
        return;
    }
    switch (state) {
    case State::loading:
        return;
    case State::collapsed:
        delegate->seeStepsClicked(seeStepsBtn->tag());
        return;
    case State::expanded:
        delegate->hideStepsClicked(seeStepsBtn->tag());
        return;
    }
}

Size SeeStepsButtonCell::sizeThatFits(Size size) const {
    // The height is fixed at 48 + 2 × 16 = 80, whatever size is offered.
    return {size.width, buttonHeight + 2 * inset};
}

void SeeStepsButtonCell::layoutSubviews() {
    BaseCell::layoutSubviews();
    const Rect bounds = contentView()->bounds();
    seeStepsBtn->setFrame(
        Rect{{inset, inset}, {std::max(0.0, bounds.width() - 2 * inset), buttonHeight}});
    // The button's frame has just been set, so the spinner is applied again while loading. This
    // goes by state, not by the look last shown.
    if (state == State::loading) {
        setLoading(*seeStepsBtn, true);
    }
}

} // namespace velmora
