#include "libs/backend/Implementation/SecretMenu/Experiments/ExperimentListRowView.hpp"

#include "libs/backend/Implementation/SecretMenu/Experiments/SegmentsListView.hpp"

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
        lines.push_back(
            captionLine(std::string("Compatible: ") + (*experiment.isCompatible ? "✅" : "❌")));
    }
    ui::ViewValue label = ui::ViewValue::vstack(std::move(lines), 2);
    if (!isEnabled) {
        return leading ? std::move(label).overlay(
                             ui::ViewValue::hstack({*leading, ui::ViewValue::spacer()}))
                       : label;
    }
    // The stand-in's navigation link has a text label only: an unlabelled link lies over the
    // row's text, and the leading view over the link, so that a tap on the row opens the list.
    SegmentsListView destination{viewModel, experiment, forceSegment};
    ui::ViewValue link = ui::ViewValue::navigationLink(
                             "", [destination] { return destination.body(); }, experiment.name)
                             .foregroundColor(sys::ui::Color::clear())
                             .accessibilityIdentifier("experiment." + experiment.name);
    if (leading) {
        link = std::move(link).overlay(ui::ViewValue::hstack({*leading, ui::ViewValue::spacer()}));
    }
    return std::move(label).overlay(std::move(link));
}

} // namespace kestrin
