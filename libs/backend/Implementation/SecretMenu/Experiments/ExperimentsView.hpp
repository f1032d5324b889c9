// The staff screen of one experiments client: the search field, the "Show active experiments
// only" switch and one row per visible experiment with its favourite star. It is drawn inside a
// menu screen, whose navigation bar it sets: the title "All Experiments" and a "Back" in place
// of the back button, which applies the picks when there are any and otherwise closes the
// screen. While the view model loads, the whole screen is disabled; a screen that appears after
// a failed load loads again. All state lives in the view model.
#pragma once

#include "libs/backend/Implementation/SecretMenu/Experiments/ExperimentsViewModel.hpp"
#include "system/runtime/Task.hpp"
#include "system/ui/declarative/Environment.hpp"
#include "system/ui/declarative/ViewValue.hpp"

#include <memory>

namespace kestrin {

struct ExperimentsView {
    // Of the screen that shows the view: "Back" closes it.
    sys::ui::declarative::PresentationMode presentationMode;
    std::shared_ptr<ExperimentsViewModel> viewModel;

    sys::ui::declarative::ViewValue body() const;

    // "Back": closes the screen when the client holds no change, else applies the picks and
    // stays. A tap while an earlier one runs is ignored.
    sys::Task<void> backButtonTapped() const;
    // The star: adds or removes the experiment from the favourites.
    void toggleFavourite(const Experiment& experiment) const;

private:
    sys::ui::declarative::ViewValue row(const Experiment& experiment,
                                        const Experiment::Segment& segment) const;
    sys::ui::declarative::AlertValue alert() const;
};

} // namespace kestrin
