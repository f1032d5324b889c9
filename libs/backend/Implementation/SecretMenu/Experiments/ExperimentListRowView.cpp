/*
 * Draws one experiment as a row that links to its list of segments. The name and current segment
 * are shown in every row, while state and compatibility get a line only when the experiment has
 * them. The row changes nothing itself; it hands its view model and forceSegment on to the
 * SegmentsListView it opens.
 */
#include "libs/backend/Implementation/SecretMenu/Experiments/ExperimentListRowView.hpp"

#include "libs/backend/Implementation/SecretMenu/Experiments/SegmentsListView.hpp"
#include "system/ui/Font.hpp"
#include "system/ui/geometry/Color.hpp"

namespace kestrin {

namespace ui = sys::ui::declarative;

namespace {

const sys::ui::Color secondaryText = sys::ui::Color::sRGB(0.24, 0.24, 0.26, 0.6);

ui::ViewValue captionLine(std::string text) {
    return ui::ViewValue::text(std::move(text))
        .font(sys::ui::Font::systemFont(12))
        .foregroundColor(secondaryText);
}

} // namespace

std::string ExperimentListRowView::currentSegmentLabel(const Experiment& experiment,
                                                       const Experiment::Segment& selection) {
    for (std::size_t i = 0; i < experiment.segments.size(); ++i) {
        // Name and weight must both match, and the first match wins. With segments {"A", 50} and
        // {"B", 50}, the selection {"B", 50} gives "1 - B"; a selection found nowhere gives "not
        // segmented".
        if (experiment.segments[i] == selection) {
            return std::to_string(i) + " - " + experiment.segments[i].name;
        }
    }
    return "not segmented";
}

ui::ViewValue ExperimentListRowView::body() const {
    std::vector<ui::ViewValue> lines{
        ui::ViewValue::text(experiment.name).font(sys::ui::Font::boldSystemFont(17)),
        captionLine("Current Segment: " + currentSegmentLabel(experiment, selection)),
    };
    if (experiment.state) {
        lines.push_back(captionLine("State: " + *experiment.state));
    }
    if (experiment.isCompatible) {
        // The explicit std::string is needed because two C string pointers cannot be joined with
        // "+".
        lines.push_back(
            captionLine(std::string("Compatible: ") + (*experiment.isCompatible ? "✅" : "❌")));
    }
    // Captured by copy below, so the link can build its destination after this row value is gone.
    const SegmentsListView destination{viewModel, experiment, forceSegment};
    return ui::ViewValue::navigationLink(
               ui::ViewValue::vstack(std::move(lines), 2, ui::HorizontalAlignment::leading),
               [destination] { return destination.body(); })
        .accessibilityIdentifier("experiment." + experiment.name);
}

} // namespace kestrin
