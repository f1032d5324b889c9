/*
 * Draws the experiments screen from the view model and sends taps back to it. body() reads the
 * model's filters, visible rows, alert and loading flag at each drawing, and the controls write
 * through bindings or spawn tasks on the main loop. The view is a small value that may be gone
 * before a tap arrives, so closures hold copies of the view or a pointer to the model, not a
 * pointer to the view.
 */
#include "libs/backend/Implementation/SecretMenu/Experiments/ExperimentsView.hpp"

#include "libs/backend/Implementation/SecretMenu/Experiments/ExperimentListRowView.hpp"
#include "libs/backend/Implementation/SecretMenu/Experiments/SearchView.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/geometry/Color.hpp"

namespace kestrin {

namespace ui = sys::ui::declarative;

namespace {

const sys::ui::Color yellow = sys::ui::Color::sRGB(1, 0.8, 0, 1);
const sys::ui::Color primaryText =
    sys::ui::Color::dynamic(sys::ui::Color::black(), sys::ui::Color::white());

// A free coroutine with parameters by value: the frame keeps the model and the presentation mode
// until the wait ends, even if the view that started it is gone. The screen closes on true, which
// the model answers when there was nothing to apply.
sys::Task<void> goBack(std::shared_ptr<ExperimentsViewModel> model,
                       ui::PresentationMode presentationMode) {
    if (co_await model->backButtonTapped()) {
        presentationMode.dismiss();
    }
}

ui::AlertButton alertButton(const secretmenu::SecretMenuAlert::Action& action) {
    using Style = secretmenu::SecretMenuAlert::Action::Style;
    const sys::ui::AlertActionStyle style =
        action.style == Style::cancel        ? sys::ui::AlertActionStyle::cancel
        : action.style == Style::destructive ? sys::ui::AlertActionStyle::destructive
                                             : sys::ui::AlertActionStyle::defaultStyle;
    // The handler is copied so that the button does not depend on the action it was made from. An
    // action without a handler gives a button that runs nothing.
    return ui::AlertButton{action.title, style, [handler = action.handler] {
                               if (handler) {
                                   handler({});
                               }
                           }};
}

} // namespace

sys::Task<void> ExperimentsView::backButtonTapped() const {
    return goBack(viewModel, presentationMode);
}

void ExperimentsView::toggleFavourite(const Experiment& experiment) const {
    viewModel->toggleFavourite(experiment);
}

ui::ViewValue ExperimentsView::body() const {
    const std::shared_ptr<ExperimentsViewModel> model = viewModel;
    std::vector<ui::ViewValue> rows;
    // The back button, the toolbar and the appearance hook hang on the search row, which is there
    // on each drawing, even when the filters leave no experiment.
    rows.push_back(
        SearchView{
            ui::Binding<std::string>([model] { return model->searchText(); },
                                     [model](std::string text) { model->setSearchText(text); })}
            .body()
            .navigationBarBackButtonHidden()
            .toolbar({{ui::ToolbarPlacement::navigationBarLeading, "Back",
                       [view = *this] { sys::spawn(sys::mainLoop(), view.backButtonTapped()); }}})
            .onAppear([model] { model->screenAppeared(); }));
    rows.push_back(ui::ViewValue::toggle(
                       "Show active experiments only",
                       ui::Binding<bool>([model] { return model->showSegmentedOnly(); },
                                         [model](bool on) { model->setShowSegmentedOnly(on); }))
                       .accessibilityIdentifier("experiments.activeOnly"));
    for (const auto& [experiment, segment] : model->visibleExperiments()) {
        rows.push_back(row(experiment, segment));
    }
    // A titleless section adds no container of its own to the list of the screen showing it.
    return ui::ViewValue::section("", std::move(rows))
        .alert(alert())
        .navigationTitle("All Experiments")
        .disabled(model->isLoading());
}

ui::ViewValue ExperimentsView::row(const Experiment& experiment,
                                   const Experiment::Segment& segment) const {
    const bool favourite = viewModel->favouriteExperiments().contains(experiment.name);
    ui::ViewValue star =
        ui::ViewValue::button(ui::ViewValue::systemImage(favourite ? "star.fill" : "star")
                                  .foregroundColor(favourite ? yellow : primaryText)
                                  .frame(24, 24),
                              [view = *this, experiment] { view.toggleFavourite(experiment); })
            .accessibilityIdentifier("favourite." + experiment.name);
    // The callback does not itself keep the model alive: if the model is gone by the time of the
    // "Done", nothing is sent.
    const std::weak_ptr<ExperimentsViewModel> weak = viewModel;
    ui::ViewValue label = ExperimentListRowView{
        viewModel, experiment, segment, [weak] {
            if (const auto model = weak.lock()) {
                sys::spawn(sys::mainLoop(), model->forceSegmentOnExperiments());
            }
        }}.body();
    return ui::ViewValue::hstack({std::move(star), std::move(label)});
}

ui::AlertValue ExperimentsView::alert() const {
    const std::shared_ptr<ExperimentsViewModel> model = viewModel;
    // The alert is attached at each drawing, even with nothing to show: the binding then reads
    // false, and the title and buttons stay empty. When the alert closes, the binding is written
    // false and the model forgets its alert, so the next drawing does not show it again.
    ui::AlertValue value{"",
                         std::nullopt,
                         ui::Binding<bool>([model] { return model->alert().has_value(); },
                                           [model](bool shown) {
                                               if (!shown) {
                                                   model->clearAlert();
                                               }
                                           }),
                         {}};
    if (const auto& kind = model->alert()) {
        const secretmenu::SecretMenuAlert content = model->alertContent(*kind);
        value.title = content.title;
        value.message = content.message;
        for (const auto& action : content.actions) {
            value.buttons.push_back(alertButton(action));
        }
    }
    return value;
}

} // namespace kestrin
