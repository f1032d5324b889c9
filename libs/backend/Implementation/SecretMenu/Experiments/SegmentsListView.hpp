// The screen where staff pick the segment of one experiment: a hint, one row per segment with
// its weight, a "not segmented" row, a check mark on the pick, and "Done", which applies every
// pick of the screen.
#pragma once

#include "libs/backend/Implementation/SecretMenu/Experiments/ExperimentsViewModel.hpp"
#include "system/ui/declarative/ViewValue.hpp"

#include <functional>
#include <memory>
#include <string>

namespace kestrin {

struct SegmentsListView {
    std::shared_ptr<ExperimentsViewModel> viewModel;
    Experiment experiment;
    // The action of "Done".
    std::function<void()> forceSegment;

    sys::ui::declarative::ViewValue body() const;

    // The weight as the row shows it: two decimals.
    static std::string weightText(double weight);
};

} // namespace kestrin
