/*
 * Builds the navigation stack for one showing of the menu. The item lists are wrapped as section
 * items, so the root list draws them through the same row dispatch as everything below it. One
 * state store, reached through the root context, serves the drawings, and the refresh signal is
 * placed in the environment for the rows to read.
 */
#include "libs/staff_menu/Implementation/Screens/SecretMenuView.hpp"

#include "libs/staff_menu/Implementation/Screens/Localized.hpp"
#include "libs/staff_menu/Implementation/Screens/RowDispatch.hpp"
#include "system/foundation/UUID.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/declarative/HostingController.hpp"

namespace secretmenu {
namespace {

namespace ui = sys::ui::declarative;

// Hands back the given items after a hop to the main loop, which gives a fixed list the
// asynchronous form that a section's provider needs.
sys::Task<std::vector<SecretMenuItem>> onMainThread(std::vector<SecretMenuItem> items) {
    co_await sys::resumeOn(sys::mainLoop());
    co_return items;
}

// Each call makes a fresh id, so two groups differ even with equal titles. The provider keeps a
// copy of the items and returns the same list at each load.
SecretMenuItem group(std::string title, std::vector<SecretMenuItem> items) {
    return SecretMenuItem::Section{
        SecretMenuItem::Content{sys::UUID().uuidString(), [title] { return title; },
                                [] { return std::optional<std::string>(); },
                                [] { return std::optional<std::string>(); }},
        [items] { return onMainThread(items); }};
}

} // namespace

std::shared_ptr<sys::ui::NavigationController>
SecretMenuView::makeNavigation(std::weak_ptr<sys::ui::ViewController> presenter) const {
    // The groups are made once per showing: the list is drawn again after every change below
    // it, and new groups would load their items again each time.
    std::vector<SecretMenuItem> groups;
    if (pinItem) {
        groups.push_back(group("", {*pinItem}));
    }
    // This group is added even when it is empty. It stands at position 1 behind a pinned group and
    // at position 0 without one.
    groups.push_back(group("Universal", universalItems));
    if (!vorbinItems.empty()) {
        groups.push_back(group("Vorbin", vorbinItems));
    }

    const auto store = std::make_shared<ViewStateStore>();
    const ViewContext root{store, "root", "", "", std::move(presenter)};
    // The closure captures copies and not this view, so it can draw again after the view has gone.
    // It also keeps the state store alive through the root context.
    auto host = sys::ui::make<ui::HostingController>([root, groups, forceUpdater = forceUpdater,
                                                      title = title, dismiss = dismiss] {
        // This comes before any row is built, because the rows ask the store for their state as
        // they are made.
        root.store->beginDrawing(root.screen);
        std::vector<ui::ViewValue> sections;
        for (std::size_t position = 0; position < groups.size(); ++position) {
            sections.push_back(rowView(groups[position], root.row(position, groups[position])));
        }
        // The refresh signal must not be null: menu and section rows dereference the object they
        // read from the environment.
        return ui::ViewValue::list(std::move(sections))
            .navigationTitle(title)
            .navigationBarTitleDisplayMode(ui::TitleDisplayMode::inlineTitle)
            .toolbar({{ui::ToolbarPlacement::navigationBarTrailing, localized("Cancel"), dismiss}})
            .environmentObject(forceUpdater);
    });
    host->observe(*store);
    return sys::ui::make<sys::ui::NavigationController>(host);
}

} // namespace secretmenu
