/*
 * Draws a radio group as a link row and, behind it, a screen with one button per option. A tap
 * goes through the selection binding to the view's select method, which spawns a task that awaits
 * the group's handler and stores the resulting alert. The binding's setter does not change the
 * selected id itself: the checkmark moves only once the group's own getter returns the new id and
 * the options are drawn again.
 */
#include "libs/staff_menu/Implementation/Screens/RadioGroupView.hpp"

#include "libs/staff_menu/Implementation/ForceViewUpdater.hpp"
#include "libs/staff_menu/Implementation/Screens/PushedScreen.hpp"
#include "libs/staff_menu/Implementation/Screens/TextView.hpp"
#include "system/runtime/MainLoop.hpp"

namespace secretmenu {
namespace {

namespace ui = sys::ui::declarative;

const sys::ui::Color accentColor = sys::ui::Color::sRGB(0, 0.48, 1, 1);

// The parameters are taken by value so that the coroutine owns them: the caller's reference to the
// id may be gone by the time the handler resumes.
sys::Task<void> runSelection(std::function<SecretMenuItem::AlertTask(const std::string&)> onSelect,
                             std::string id, AlertState alert) {
    std::optional<SecretMenuAlert> result = co_await onSelect(id);
    // The handler may finish away from the main loop, so the task returns there before it touches
    // view state. A result without an alert is stored as well and replaces an earlier one.
    co_await sys::resumeOn(sys::mainLoop());
    alert.set(std::move(result));
}

} // namespace

RadioGroupView::RadioGroupView(
    std::string title, std::vector<SecretMenuItem::Content> content,
    std::function<std::string()> selected,
    std::function<SecretMenuItem::AlertTask(const std::string&)> onSelect,
    const ViewContext& context)
    : title_(std::move(title))
    , content_(std::move(content))
    , selected_(std::move(selected))
    , onSelect_(std::move(onSelect))
    , context_(context)
    , alert_(context.state<std::optional<SecretMenuAlert>>("alert", std::nullopt)) {}

ui::ViewValue RadioGroupView::body() const {
    return ui::ViewValue::environmentReader([view = *this](const ui::Environment& environment) {
        // Holding the refresh signal draws the options again, with the selection the item's
        // owner keeps, after every action of the menu.
        environment.object<ForceViewUpdater>();
        return view.link();
    });
}

ui::ViewValue RadioGroupView::link() const {
    const RadioGroupView view = *this;
    return ui::ViewValue::navigationLink(
        ui::ViewValue::text(title_), pushedScreen(context_, [view](const ViewContext& screen) {
            // The binding reads the group's getter at each drawing and sends a tapped id to the
            // handler; nothing here keeps a selection of its own.
            const SelectionView selection{
                view.content_,
                ui::Binding<std::string>(view.selected_,
                                         [view](std::string id) { view.select(id); }),
            };
            // The alert state was made from the row's context in the constructor, not from the
            // pushed screen's context, whose state is dropped when that screen closes.
            return withAlertBehind(selection.body(), screen, view.alert_)
                .navigationTitle(view.title_);
        }));
}

void RadioGroupView::select(const std::string& id) const {
    sys::spawn(sys::mainLoop(), runSelection(onSelect_, id, alert_));
}

ui::ViewValue RadioGroupView::SelectionView::body() const {
    // Read once per drawing, so every option is compared with the same id. An id that matches no
    // option leaves the list without a checkmark.
    const std::string current = selected.get();
    std::vector<ui::ViewValue> rows;
    for (const SecretMenuItem::Content& option : content) {
        // The option's label (subtitle beneath, in the caption font), a flexible space and the
        // checkmark on the selected option, all in the accent colour.
        std::vector<ui::ViewValue> label{
            contentLabel(option, captionFont(), accentColor),
            ui::ViewValue::spacer(),
        };
        if (option.id == current) {
            label.push_back(ui::ViewValue::systemImage("checkmark").foregroundColor(accentColor));
        }
        // The button captures copies of the binding and the id, because the loop's reference and
        // this view may be gone when the tap comes.
        rows.push_back(
            ui::ViewValue::button(ui::ViewValue::hstack(std::move(label)),
                                  [binding = selected, id = option.id] { binding.set(id); }));
    }
    return ui::ViewValue::list(std::move(rows));
}

} // namespace secretmenu
