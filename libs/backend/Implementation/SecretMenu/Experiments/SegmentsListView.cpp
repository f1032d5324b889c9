#include "libs/backend/Implementation/SecretMenu/Experiments/SegmentsListView.hpp"

#include "libs/backend/Implementation/SecretMenu/Experiments/NavigationBarSettings.hpp"
#include "libs/backend/Implementation/SecretMenu/Experiments/SymbolImage.hpp"

#include <cstdio>

namespace kestrin {

namespace ui = sys::ui::declarative;

namespace {

// A row that picks `segment`: its label, the check mark when it is the pick, tapped anywhere.
// The stand-in's button has a text label only: an untitled button lies over the label, and the
// check mark over the button.
ui::ViewValue pickRow(ui::ViewValue label, bool checked, std::function<void()> pick,
                      const std::string& identifier) {
    std::vector<ui::ViewValue> trailing{ui::ViewValue::spacer()};
    if (checked) {
        trailing.push_back(symbolImage("checkmark"));
    }
    return std::move(label).overlay(ui::ViewValue::button("", std::move(pick))
                                        .accessibilityIdentifier(identifier)
                                        .overlay(ui::ViewValue::hstack(std::move(trailing))));
}

} // namespace

std::string SegmentsListView::weightText(double weight) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", weight);
    return text;
}

ui::ViewValue SegmentsListView::body() const {
    const ExperimentDictionary& picks = viewModel->experimentsDictionary();
    const auto entry = picks.find(experiment);
    // A vertical stack centres its lines.
    std::vector<ui::ViewValue> rows{
        ui::ViewValue::vstack({ui::ViewValue::text("Press \"Done\" to apply changes and crash, "
                                                   "press \"Back\" to edit other settings first")}),
    };
    for (const Experiment::Segment& segment : experiment.segments) {
        ui::ViewValue label = ui::ViewValue::vstack(
            {ui::ViewValue::text(segment.name),
             ui::ViewValue::text(weightText(segment.weight)).font(sys::ui::Font::systemFont(12))},
            2);
        rows.push_back(pickRow(
            std::move(label), entry != picks.end() && entry->second == segment,
            [model = viewModel, segment, experiment = experiment] {
                model->setSegment(segment, experiment);
            },
            "segment." + segment.name));
    }
    rows.push_back(pickRow(
        ui::ViewValue::vstack({ui::ViewValue::text("not segmented")}),
        entry != picks.end() && entry->second == Experiment::Segment::notSegmented,
        [model = viewModel, experiment = experiment] {
            model->setSegment(Experiment::Segment::notSegmented, experiment);
        },
        "segment.notSegmented"));
    NavigationBarSettings bar;
    bar.title = experiment.name;
    bar.trailing = NavigationBarSettings::Button{"Done", forceSegment};
    return bar.apply(ui::ViewValue::list(std::move(rows)), "segments." + experiment.name);
}

} // namespace kestrin
