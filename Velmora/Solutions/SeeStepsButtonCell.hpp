// The row with the button that asks for a solution's steps: "See steps", "Solving..." with a
// spinner while they load, or "Hide steps".
#pragma once

#include "Velmora/Shared/BaseCell.hpp"
#include "Velmora/Shared/UIGradientButton.hpp"
#include "Velmora/Solutions/RowEntities.hpp"

namespace velmora {

class SeeStepsButtonDelegate {
public:
    virtual ~SeeStepsButtonDelegate() = default;
    /// Tapped while showing "Hide steps".
    virtual void hideStepsClicked(long section) = 0;
    /// Tapped while showing "See steps".
    virtual void seeStepsClicked(long section) = 0;
};

class SeeStepsButtonCell : public BaseCell {
public:
    using State = SeeStepsButtonEntity::State;
    static constexpr const char* buttonIdentifier = "SeeStepsButtonCell.button";

    void didInit() override;
    void showCollapsed();
    void showLoading();
    void showExpanded();
    /// By `state`: loading does nothing, collapsed asks for the steps, expanded asks to hide them.
    void buttonTapped();

    std::shared_ptr<UIGradientButton> seeStepsBtn;
    SeeStepsButtonDelegate* delegate = nullptr;
    State state = State::collapsed;

    /// The offered width by the height the content needs at that width.
    sys::ui::Size sizeThatFits(sys::ui::Size size) const override;
    void layoutSubviews() override;

private:
    void applyLook(sys::ui::Color bottom, sys::ui::Color top, sys::ui::Color titleColor,
                   bool enabled, const char* titleKey, bool spinner);
};

} // namespace velmora
