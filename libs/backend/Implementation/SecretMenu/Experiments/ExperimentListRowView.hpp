// The text part of one experiment row: the name, the current segment, the state and whether the
// experiment is compatible. Tapping it opens the experiment's segment list.
#pragma once

#include "libs/backend/Implementation/SecretMenu/Experiments/ExperimentsViewModel.hpp"
#include "system/ui/declarative/ViewValue.hpp"

#include <functional>
#include <memory>
#include <string>

namespace kestrin {

struct ExperimentListRowView {
    std::shared_ptr<ExperimentsViewModel> viewModel;
    Experiment experiment;
    // The segment paired with the experiment in the visible list.
    Experiment::Segment selection;
    // The segment list's "Done".
    std::function<void()> forceSegment;

    sys::ui::declarative::ViewValue body() const;

    // "<position> - <name>" of the first segment with the selection's name and weight, else
    // "not segmented".
    static std::string currentSegmentLabel(const Experiment& experiment,
                                           const Experiment::Segment& selection);
};

} // namespace kestrin
