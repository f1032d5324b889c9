/*
 * Moves a title, a back-button choice and bar buttons from a declarative view to the controller
 * around it. Applying the settings only tags the view and attaches a handler; when that runs, it
 * searches the windows' view trees for the tag, climbs from the hit to a controller and writes to
 * its navigation item.
 */
#include "libs/backend/Implementation/SecretMenu/Experiments/NavigationBarSettings.hpp"

#include "libs/foundation/ControlActions.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/BarButtonItem.hpp"
#include "system/ui/NavigationItem.hpp"
#include "system/ui/ViewController.hpp"
#include "system/ui/Window.hpp"

namespace kestrin {

namespace {

// Searches depth first and tests a view before its subviews, so the first hit in that order wins
// if a tag occurs twice.
std::shared_ptr<sys::ui::View> findTagged(const std::shared_ptr<sys::ui::View>& view,
                                          const std::string& tag) {
    if (view->accessibilityIdentifier() == tag) {
        return view;
    }
    for (const auto& subview : view->subviews()) {
        if (auto found = findTagged(subview, tag)) {
            return found;
        }
    }
    return nullptr;
}

// A null view, as from a search without a hit, skips the loop and gives null, so the caller needs
// a single check.
std::shared_ptr<sys::ui::ViewController> controllerShowing(std::shared_ptr<sys::ui::View> view) {
    for (; view; view = view->superview()) {
        if (auto controller = view->owningViewController()) {
            return controller;
        }
    }
    return nullptr;
}

std::shared_ptr<sys::ui::BarButtonItem> barButton(const NavigationBarSettings::Button& button) {
    auto item =
        sys::ui::make<sys::ui::BarButtonItem>(button.title, sys::ui::BarButtonItemStyle::plain);
    tamblin::setAction(*item, [action = button.action](sys::ui::BarButtonItem&) { action(); });
    return item;
}

} // namespace

sys::ui::declarative::ViewValue NavigationBarSettings::apply(sys::ui::declarative::ViewValue view,
                                                             const std::string& tag) const {
    // The handler owns copies of the settings and the tag, since it runs after this call has
    // returned.
    return std::move(view).accessibilityIdentifier(tag).onAppear([settings = *this, tag] {
        for (const auto& window : sys::ui::Application::shared().windows()) {
            const auto controller = controllerShowing(findTagged(window, tag));
            if (!controller) {
                continue;
            }
            if (settings.title) {
                controller->setTitle(*settings.title);
            }
            const auto item = controller->navigationItem();
            // Written on each run, unlike the title and buttons, which keep their current values
            // when unset.
            item->setHidesBackButton(settings.hidesBackButton);
            if (settings.leading) {
                item->setLeftBarButtonItem(barButton(*settings.leading));
            }
            if (settings.trailing) {
                item->setRightBarButtonItem(barButton(*settings.trailing));
            }
        }
    });
}

} // namespace kestrin
