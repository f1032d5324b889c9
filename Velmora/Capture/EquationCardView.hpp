// The problem card: the title "PROBLEM RECOGNIZED", the recognised problem typeset from LaTeX
// and the green "Solve" button, which shows "Solving..." with a spinner while a solve runs.
#pragma once

#include "system/ui/Button.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/View.hpp"
#include "system/ui/math/MathLabel.hpp"

#include <memory>

namespace velmora {

class EquationCardView : public sys::ui::View {
public:
    static constexpr int loadingIndicatorTag = 9876;

    static std::shared_ptr<EquationCardView> loadFromNib();

    void didInit() override;
    void layoutSubviews() override;

    // The solving look on or off: the button disabled with "Solving..." and one spinner beside
    // its title, or enabled with "Solve" and no spinner.
    void setSolving(bool solving);

    std::shared_ptr<sys::ui::math::MathLabel> latexLabel =
        sys::ui::make<sys::ui::math::MathLabel>();
    std::shared_ptr<sys::ui::Button> button = sys::ui::make<sys::ui::Button>();
    std::shared_ptr<sys::ui::Label> titleLabel = sys::ui::make<sys::ui::Label>();
};

} // namespace velmora
