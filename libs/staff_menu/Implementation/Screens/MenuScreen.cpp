/*
 * Builds the menu's navigation stack from hosted declarative screens. Each screen has one
 * ScreenState, owned by the hosting controller's body, which keeps a view model per menu or
 * section id and turns items into rows. A change in a view model or the search text signals the
 * state, and the host observing it draws again; the shared updater also makes the models reload.
 * Tapping a menu pushes another screen with a state of its own, and handlers run as tasks whose
 * alert, if there is one, is shown from the screen's controller.
 */
#include "libs/staff_menu/Implementation/Screens/MenuScreen.hpp"

#include "libs/foundation/ControlActions.hpp"
#include "libs/staff_menu/Implementation/ExploredRow.hpp"
#include "libs/staff_menu/Implementation/ItemViewModel.hpp"
#include "libs/staff_menu/Implementation/MenuSearch.hpp"
#include "libs/staff_menu/Implementation/UIKitAlert.hpp"
#include "system/foundation/UUID.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/BarButtonItem.hpp"
#include "system/ui/NavigationItem.hpp"
#include "system/ui/declarative/HostingController.hpp"

#include <map>

namespace secretmenu {
namespace {

namespace ui = sys::ui::declarative;

// What one screen keeps: its view models, search text and alert, and the subscriptions that
// rebuild it. It is the screen's observable object.
class ScreenState : public ui::ObservableObject, public std::enable_shared_from_this<ScreenState> {
public:
    explicit ScreenState(std::shared_ptr<ForceViewUpdater> forceUpdater)
        : forceUpdater_(std::move(forceUpdater)) {
        // The raw this holds because refresh_ is a member: the token is released with the state,
        // which ends the subscription. The screen is redrawn as well as reloaded, since rows such
        // as toggles read their values at drawing time and have no view model.
        refresh_ = forceUpdater_->objectWillChange.subscribe([this] {
            for (auto& [id, model] : models_) {
                model->load();
            }
            sendWillChange();
        });
    }

    void attach(const std::shared_ptr<ui::HostingController>& host) {
        // Kept weakly because the host's body owns this state; strong references both ways would
        // free neither.
        host_ = host;
        alert_ = UIKitAlert(std::weak_ptr<sys::ui::ViewController>(host));
    }

    // The view model of a menu or section, made when it is first drawn.
    std::shared_ptr<ItemViewModel> model(const SecretMenuItem::Content& content,
                                         const SecretMenuItem::ItemsProvider& provider) {
        // An id not seen before gets a null entry here, which is what asks for a new view model.
        // Later calls with the same id return the existing one and ignore the provider passed in,
        // so loaded items survive a redraw only under an unchanged id.
        auto& model = models_[content.id];
        if (!model) {
            model = ItemViewModel::make(provider);
            // make has already started the first load, so its opening signal is not heard here;
            // the one sent when the items arrive is, and redraws the screen.
            changes_.push_back(model->objectWillChange.subscribe([this] { sendWillChange(); }));
        }
        return model;
    }

    ui::ViewValue row(const SecretMenuItem& item);
    ui::ViewValue searchField() {
        return ui::ViewValue::textField("Search by title",
                                        ui::Binding<std::string>([this] { return searchQuery_; },
                                                                 [this](std::string text) {
                                                                     sendWillChange();
                                                                     searchQuery_ = std::move(text);
                                                                 }))
            .accessibilityIdentifier("search");
    }
    const std::string& searchQuery() const { return searchQuery_; }
    const std::shared_ptr<ForceViewUpdater>& forceUpdater() const { return forceUpdater_; }

    void run(SecretMenuItem::AlertTask handler) {
        // The weak reference lets the screen close while a handler runs; the handler still
        // finishes, but its alert is dropped.
        sys::spawn(sys::mainLoop(), show(weak_from_this(), std::move(handler)));
    }

private:
    static sys::Task<void> show(std::weak_ptr<ScreenState> weak, SecretMenuItem::AlertTask task) {
        std::optional<SecretMenuAlert> alert = co_await std::move(task);
        co_await sys::resumeOn(sys::mainLoop());
        const auto state = weak.lock();
        if (!state || !alert) {
            co_return;
        }
        // Moved into the member first, because the binding is made over that member and not over
        // the local alert, which ends with this coroutine.
        state->shownAlert_ = std::move(alert);
        state->alert_.update(state->shownAlert_, AlertBinding::over(state->shownAlert_));
    }
    void push(const SecretMenuItem::Content& content, const SecretMenuItem::ItemsProvider& items);

    std::shared_ptr<ForceViewUpdater> forceUpdater_;
    ChangeSignal::Subscription refresh_;
    std::vector<ChangeSignal::Subscription> changes_;
    std::map<std::string, std::shared_ptr<ItemViewModel>> models_;
    std::string searchQuery_;
    std::weak_ptr<ui::HostingController> host_;
    UIKitAlert alert_;
    std::optional<SecretMenuAlert> shownAlert_;
};

std::shared_ptr<ui::HostingController> makeScreen(std::shared_ptr<ScreenState> state,
                                                  ui::HostingController::Body body) {
    // The body closure holds the state strongly, so the state lives as long as the host's body.
    // The host must exist before attach, and observing it is what turns the state's signals into
    // redraws.
    auto host =
        sys::ui::make<ui::HostingController>([state, body = std::move(body)] { return body(); });
    state->attach(host);
    host->observe(*state);
    return host;
}

ui::ViewValue ScreenState::row(const SecretMenuItem& item) {
    return std::visit(
        [&](const auto& kind) -> ui::ViewValue {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, SecretMenuItem::Menu>) {
                const auto model = this->model(kind.content, kind.items);
                std::string label = kind.content.displayTitle();
                if (const auto subtitle = kind.content.subtitleProvider()) {
                    label += "\n" + *subtitle;
                }
                return ui::ViewValue::button(
                           label,
                           [this, content = kind.content, items = kind.items, model] {
                               // A tap during a load, including a reload after a refresh, does
                               // nothing. Otherwise the pushed screen gets the provider, not the
                               // items loaded here, and loads them afresh.
                               if (!model->isLoading()) {
                                   push(content, items);
                               }
                           })
                    .accessibilityIdentifier(kind.content.displayTitle());
            } else if constexpr (std::is_same_v<Kind, SecretMenuItem::Section>) {
                // Unlike a menu, a section shows its children in place. Until the first load ends
                // there are none, so only the title is drawn.
                const auto model = this->model(kind.content, kind.items);
                std::vector<ui::ViewValue> rows;
                for (const auto& child : model->items()) {
                    rows.push_back(row(child));
                }
                return ui::ViewValue::section(kind.content.displayTitle(), std::move(rows));
            } else if constexpr (std::is_same_v<Kind, SecretMenuItem::RadioGroup>) {
                std::vector<ui::ViewValue> rows;
                const std::string selected = kind.selectedItem();
                for (const auto& option : kind.itemsContent) {
                    // Selection goes by id, not title: with ids "a" and "b" and "b" selected, only
                    // the second button starts with the mark.
                    const std::string mark = option.id == selected ? "✓ " : "";
                    rows.push_back(ui::ViewValue::button(
                        mark + option.displayTitle(),
                        [this, handler = kind.onSelect, id = option.id] { run(handler(id)); }));
                }
                return ui::ViewValue::section(kind.content.displayTitle(), std::move(rows));
            } else if constexpr (std::is_same_v<Kind, SecretMenuItem::Explored>) {
                return row(exploredRowItem(kind.value, kind.content));
            } else if constexpr (std::is_same_v<Kind, SecretMenuItem::Action>) {
                auto action = kind.action;
                const bool enabled = kind.isEnabled;
                return ui::ViewValue::button(kind.content.displayTitle(), [this, action, enabled] {
                    if (enabled) {
                        run(action());
                    }
                });
            } else if constexpr (std::is_same_v<Kind, SecretMenuItem::Toggle>) {
                // The binding's setter only runs the handler; the position shown comes from
                // isToggled, so a change appears once the handler has made that report it.
                return ui::ViewValue::toggle(kind.content.displayTitle(),
                                             ui::Binding<bool>(kind.isToggled,
                                                               [this, handler = kind.onSelect,
                                                                enabled = kind.isEnabled](bool on) {
                                                                   if (enabled) {
                                                                       run(handler(on));
                                                                   }
                                                               }))
                    .accessibilityIdentifier(kind.content.displayTitle());
            } else if constexpr (std::is_same_v<Kind, SecretMenuItem::Text>) {
                std::vector<ui::ViewValue> lines{ui::ViewValue::text(kind.content.displayTitle())};
                if (const auto subtitle = kind.content.subtitleProvider()) {
                    lines.push_back(ui::ViewValue::text(*subtitle));
                }
                return ui::ViewValue::vstack(std::move(lines), 2);
            } else {
                const AnyView view = kind.view();
                // The pointer form of any_cast gives null on a type mismatch instead of throwing,
                // so the value is tried as a declarative view, then as a string, and ends as empty
                // text.
                if (const auto* value = std::any_cast<ui::ViewValue>(&view)) {
                    return *value;
                }
                if (const auto* text = std::any_cast<std::string>(&view)) {
                    return ui::ViewValue::text(*text);
                }
                return ui::ViewValue::text("");
            }
        },
        *item.payload);
}

void ScreenState::push(const SecretMenuItem::Content& content,
                       const SecretMenuItem::ItemsProvider& items) {
    const auto host = host_.lock();
    const auto navigation = host ? host->navigationController() : nullptr;
    if (!navigation) {
        return;
    }
    // A separate state gives the new screen its own search text and view models; the shared
    // updater lets one refresh reach each open screen.
    auto state = std::make_shared<ScreenState>(forceUpdater_);
    // Made before the screen so loading starts at once; the body below reads this view model's
    // items on each drawing.
    const auto model = state->model(content, items);
    const std::weak_ptr<ScreenState> weak = state;
    auto screen = makeScreen(state, [weak, model]() -> ui::ViewValue {
        const auto state = weak.lock();
        if (!state) {
            return ui::ViewValue::text("");
        }
        // A sole item fills the screen, without list or search field. The count is taken before
        // filtering, so two items of which a query matches one still show as a list. With no
        // items, as before the first load ends, only the search field is drawn.
        if (model->items().size() == 1) {
            return state->row(model->items().front());
        }
        std::vector<ui::ViewValue> rows{state->searchField()};
        for (const auto& item : filteredItems(model->items(), state->searchQuery())) {
            rows.push_back(state->row(item));
        }
        return ui::ViewValue::list(std::move(rows));
    });
    navigation->pushViewController(screen, true);
}

// Presents ready items as a provider's task, so the root groups can use the same section path as
// loaded ones. A refresh yields the same items; what changes is what their closures return when
// drawn.
sys::Task<std::vector<SecretMenuItem>> fixed(std::vector<SecretMenuItem> items) {
    co_await sys::resumeOn(sys::mainLoop());
    co_return items;
}

SecretMenuItem group(std::string title, std::vector<SecretMenuItem> items) {
    // The id is made once per group. The root's body captures the finished groups, so each drawing
    // passes the same id and finds the same view model.
    return SecretMenuItem::Section{
        SecretMenuItem::Content{sys::UUID().uuidString(), [title] { return title; },
                                [] { return std::optional<std::string>(); },
                                [] { return std::optional<std::string>(); }},
        [items] { return fixed(items); }};
}

} // namespace

std::shared_ptr<sys::ui::NavigationController> makeRootScreen(const SecretMenuView& view) {
    auto state = std::make_shared<ScreenState>(view.forceUpdater);
    std::vector<SecretMenuItem> groups;
    if (view.pinItem) {
        groups.push_back(group("", {*view.pinItem}));
    }
    // The universal group is drawn even when empty, while the pin and staff groups appear only if
    // they have something to show.
    groups.push_back(group("Universal", view.universalItems));
    if (!view.vorbinItems.empty()) {
        groups.push_back(group("Vorbin", view.vorbinItems));
    }
    const std::weak_ptr<ScreenState> weak = state;
    auto screen = makeScreen(state, [weak, groups]() -> ui::ViewValue {
        const auto state = weak.lock();
        std::vector<ui::ViewValue> rows;
        for (const auto& item : groups) {
            rows.push_back(state ? state->row(item) : ui::ViewValue::text(""));
        }
        return ui::ViewValue::list(std::move(rows));
    });
    screen->setTitle(view.title);
    auto cancel =
        sys::ui::make<sys::ui::BarButtonItem>("Cancel", sys::ui::BarButtonItemStyle::plain);
    // dismiss is copied, so the button does not depend on the view, which may be gone by the time
    // it is tapped.
    tamblin::setAction(*cancel, [dismiss = view.dismiss](sys::ui::BarButtonItem&) { dismiss(); });
    screen->navigationItem()->setRightBarButtonItem(cancel);
    return sys::ui::make<sys::ui::NavigationController>(screen);
}

} // namespace secretmenu
