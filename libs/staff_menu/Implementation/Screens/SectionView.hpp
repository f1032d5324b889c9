// The row of a `section` item: a list section headed by the title in bold whose rows are its
// view model's items, with a spinner over it, and its rows not responding, while it loads. On
// each refresh signal it loads its items again.
#pragma once

#include "libs/staff_menu/Implementation/ForceViewUpdater.hpp"
#include "libs/staff_menu/Implementation/Screens/ViewModelSlot.hpp"

#include <string>

namespace secretmenu {

class SectionView {
public:
    SectionView(std::string title, std::shared_ptr<ViewModelSlot> viewModel,
                const ViewContext& context);

    sys::ui::declarative::ViewValue body() const;

private:
    sys::ui::declarative::ViewValue section(const ForceViewUpdater& forceUpdater) const;

    std::string title_;
    std::shared_ptr<ViewModelSlot> viewModel_;
    ViewContext context_;
};

} // namespace secretmenu
