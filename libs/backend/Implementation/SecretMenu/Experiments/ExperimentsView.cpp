#include "libs/backend/Implementation/SecretMenu/Experiments/ExperimentsView.hpp"

#include "libs/backend/Implementation/SecretMenu/Experiments/ExperimentListRowView.hpp"
#include "libs/backend/Implementation/SecretMenu/Experiments/NavigationBarSettings.hpp"
#include "libs/backend/Implementation/SecretMenu/Experiments/SearchView.hpp"
#include "libs/backend/Implementation/SecretMenu/Experiments/SymbolImage.hpp"
#include "system/runtime/MainLoop.hpp"

#include <cstdint>

namespace kestrin {

namespace ui = sys::ui::declarative;

namespace {

const sys::ui::Color yellow = sys::ui::Color::sRGB(1, 0.8, 0, 1);
const sys::ui::Color primaryText =
    sys::ui::Color::dynamic(sys::ui::Color::black(), sys::ui::Color::white());

sys::Task<void> goBack(std::shared_ptr<ExperimentsViewModel> model,
                       ui::PresentationMode presentationMode) {
    if (co_await model->backButtonTapped()) {
        presentationMode.dismiss();
    }
}

// A binding that reads `binding` and writes through it only while `enabled`: the stand-in's
// controls cannot be disabled, so a disabled one drops its changes.
template <class T>
ui::Binding<T> unlessDisabled(ui::Binding<T> binding, bool enabled) {
    return ui::Binding<T>([binding] { return binding.get(); },
                          [binding, enabled](T value) {
                              if (enabled) {
                                  binding.set(std::move(value));
                              }
                          });
}

ui::AlertButton alertButton(const secretmenu::SecretMenuAlert::Action& action) {
    using Style = secretmenu::SecretMenuAlert::Action::Style;
    const sys::ui::AlertActionStyle style =
        action.style == Style::cancel        ? sys::ui::AlertActionStyle::cancel
        : action.style == Style::destructive ? sys::ui::AlertActionStyle::destructive
                                             : sys::ui::AlertActionStyle::defaultStyle;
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
    const bool enabled = !model->isLoading(); // the whole group is disabled while loading
    std::vector<ui::ViewValue> rows;
    rows.push_back(
        SearchView{unlessDisabled(ui::Binding<std::string>(
                                      [model] { return model->searchText(); },
                                      [model](std::string text) { model->setSearchText(text); }),
                                  enabled)}
            .body());
    rows.push_back(
        ui::ViewValue::toggle(
            "Show active experiments only",
            unlessDisabled(ui::Binding<bool>([model] { return model->showSegmentedOnly(); },
                                             [model](bool on) { model->setShowSegmentedOnly(on); }),
                           enabled))
            .accessibilityIdentifier("experiments.activeOnly"));
    for (const auto& [experiment, segment] : model->visibleExperiments()) {
        rows.push_back(row(experiment, segment, enabled));
    }

    NavigationBarSettings bar;
    bar.title = "All Experiments";
    bar.hidesBackButton = true;
    bar.leading = NavigationBarSettings::Button{
        "Back", [view = *this] { sys::spawn(sys::mainLoop(), view.backButtonTapped()); }};
    // Tagged by its view model, which is one per client: the screens of both menus may be on
    // one navigation stack.
    const std::string tag =
        "experiments." + std::to_string(reinterpret_cast<std::uintptr_t>(model.get()));
    return bar.apply(ui::ViewValue::section("", std::move(rows)).alert(alert()), tag);
}

ui::ViewValue ExperimentsView::row(const Experiment& experiment, const Experiment::Segment& segment,
                                   bool enabled) const {
    const bool favourite = viewModel->favouriteExperiments().contains(experiment.name);
    ui::ViewValue star = ui::ViewValue::button(symbolGlyph(favourite ? "star.fill" : "star"),
                                               [view = *this, experiment, enabled] {
                                                   if (enabled) {
                                                       view.toggleFavourite(experiment);
                                                   }
                                               })
                             .foregroundColor(favourite ? yellow : primaryText)
                             .accessibilityIdentifier("favourite." + experiment.name);
    const std::weak_ptr<ExperimentsViewModel> weak = viewModel;
    return ExperimentListRowView{viewModel,
                                 experiment,
                                 segment,
                                 [weak] {
                                     if (const auto model = weak.lock()) {
                                         sys::spawn(sys::mainLoop(),
                                                    model->forceSegmentOnExperiments());
                                     }
                                 },
                                 enabled,
                                 std::move(star)}
        .body();
}

ui::AlertValue ExperimentsView::alert() const {
    const std::shared_ptr<ExperimentsViewModel> model = viewModel;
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
