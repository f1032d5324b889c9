/*
 * Builds the segment list of one experiment from the picks held by the view model. Tapping a row
 * only records the pick there; nothing is applied until "Done" runs the action supplied by the
 * owner.
 */
#include "libs/backend/Implementation/SecretMenu/Experiments/SegmentsListView.hpp"

#include "system/ui/Font.hpp"

#include <cstdio>

namespace kestrin {

namespace ui = sys::ui::declarative;

namespace {

// A row that picks a segment: its lines at the leading edge and, on the pick, the check mark
// at the trailing one.
ui::ViewValue pickRow(std::vector<ui::ViewValue> lines, bool checked, std::function<void()> pick,
                      const std::string& identifier) {
    // The spacer sits between the lines and the optional check mark, which pushes the mark to the
    // far edge.
    std::vector<ui::ViewValue> label{
        ui::ViewValue::vstack(std::move(lines), 2, ui::HorizontalAlignment::leading),
        ui::ViewValue::spacer(),
    };
    if (checked) {
        label.push_back(ui::ViewValue::systemImage("checkmark"));
    }
    return ui::ViewValue::button(ui::ViewValue::hstack(std::move(label)), std::move(pick))
        .accessibilityIdentifier(identifier);
}

} // namespace

// Rounds to two decimals, so 0.5 reads "0.50" and 0.999 reads "1.00"; snprintf cuts longer text to
// fit the buffer.
std::string SegmentsListView::weightText(double weight) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", weight);
    return text;
}

ui::ViewValue SegmentsListView::body() const {
    const ExperimentDictionary& picks = viewModel->experimentsDictionary();
    // Without an entry for this experiment no row is checked, not even "not segmented", which
    // needs an explicit pick.
    const auto entry = picks.find(experiment);
    // The hint's lines are centred.
    std::vector<ui::ViewValue> rows{
        ui::ViewValue::vstack({ui::ViewValue::text("Press \"Done\" to apply changes and crash, "
                                                   "press \"Back\" to edit other settings first")}),
    };
    // The handler copies the segment and experiment, as a tap can come after this loop and this
    // struct are gone.
    for (const Experiment::Segment& segment : experiment.segments) {
        rows.push_back(pickRow(
            {ui::ViewValue::text(segment.name),
             ui::ViewValue::text(weightText(segment.weight)).font(sys::ui::Font::systemFont(12))},
            entry != picks.end() && entry->second == segment,
            [model = viewModel, segment, experiment = experiment] {
                model->setSegment(segment, experiment);
            },
            "segment." + segment.name));
    }
    // "Not segmented" is a segment value of its own and is stored like the others, rather than by
    // erasing the entry.
    rows.push_back(pickRow(
        {ui::ViewValue::text("not segmented")},
        entry != picks.end() && entry->second == Experiment::Segment::notSegmented,
        [model = viewModel, experiment = experiment] {
            model->setSegment(Experiment::Segment::notSegmented, experiment);
        },
        "segment.notSegmented"));
    return ui::ViewValue::list(std::move(rows))
        .navigationTitle(experiment.name)
        .toolbar({{ui::ToolbarPlacement::navigationBarTrailing, "Done", forceSegment}});
}

} // namespace kestrin
