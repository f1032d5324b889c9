// The row with the button that asks for a solution's steps: "See steps", "Solving..." with a
// spinner while they load, or "Hide steps".
#pragma once

#include "Velmora/Solutions/ListCardCell.hpp"
#include "Velmora/Solutions/RowEntities.hpp"
#include "system/ui/Button.hpp"

#include <vector>

namespace velmora {

class SeeStepsButtonDelegate {
public:
    virtual ~SeeStepsButtonDelegate() = default;
    /// Tapped while showing "Hide steps".
    virtual void hideStepsClicked(long section) = 0;
    /// Tapped while showing "See steps".
    virtual void seeStepsClicked(long section) = 0;
};

/// A button drawn with a two-colour gradient from its bottom to its top.
class StepsGradientButton : public sys::ui::Button {
public:
    StepsGradientButton()
        : Button(sys::ui::ButtonType::system) {}
    void applyGradient(std::vector<sys::ui::Color> colors);

protected:
    std::shared_ptr<sys::ui::Layer> makeLayer() const override;
};

class SeeStepsButtonCell : public ListCardCell {
public:
    using State = SeeStepsButtonEntity::State;
    static constexpr const char* buttonIdentifier = "SeeStepsButtonCell.button";

    void didInit() override;
    void showCollapsed();
    void showLoading();
    void showExpanded();
    /// By `state`: loading does nothing, collapsed asks for the steps, expanded asks to hide them.
    void buttonTapped();

    std::shared_ptr<StepsGradientButton> seeStepsBtn;
    SeeStepsButtonDelegate* delegate = nullptr;
    State state = State::collapsed;

protected:
    double fittingContentHeight(double width) const override;
    void layoutContent(const sys::ui::Rect& bounds) override;

private:
    void applyLook(sys::ui::Color bottom, sys::ui::Color top, sys::ui::Color titleColor,
                   bool enabled, const char* titleKey, bool spinner);
};

} // namespace velmora
