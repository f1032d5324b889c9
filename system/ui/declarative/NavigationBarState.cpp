/*
 * Writes the bar settings a build wants into a navigation item and remembers what each one
 * replaced. The first time a setting is wanted its current value is saved, later builds overwrite
 * it without saving again, and once it is no longer wanted the saved value goes back and the slot
 * is emptied. A filled slot therefore means that the views hold that setting now. The bar buttons
 * of each side follow the same pattern as one list.
 */
#include "system/ui/declarative/NavigationBarState.hpp"

namespace sys::ui::declarative {

namespace {

constexpr std::string_view pressSelector = "press:";

// The target of one bar button: runs its action when pressed.
class PressTarget : public Object {
public:
    explicit PressTarget(std::function<void()> action)
        : action_(std::move(action)) {}

    bool perform(std::string_view selector, Object*) override {
        if (selector != pressSelector) {
            return false;
        }
        // The selector counts as handled even when the button has no action.
        if (action_) {
            action_();
        }
        return true;
    }

private:
    std::function<void()> action_;
};

LargeTitleDisplayMode largeTitleMode(TitleDisplayMode mode) {
    switch (mode) {
    case TitleDisplayMode::inlineTitle:
        return LargeTitleDisplayMode::never;
    case TitleDisplayMode::large:
        return LargeTitleDisplayMode::always;
    case TitleDisplayMode::automatic:
        break;
    }
    return LargeTitleDisplayMode::automatic;
}

} // namespace

void NavigationBarState::Side::apply(const NavigationItem::Items& current,
                                     std::vector<Button> buttons,
                                     const std::function<void(NavigationItem::Items)>& set) {
    if (buttons.empty()) {
        // Filled only while the views' buttons are in place, so a side they never used is left
        // alone.
        if (before_) {
            set(*before_);
            before_.reset();
        }
        items_.clear();
        targets_.clear();
        return;
    }
    if (!before_) {
        // On later builds `current` already holds the views' own items, and saving those would
        // lose the originals.
        before_ = current;
    }
    std::vector<std::shared_ptr<BarButtonItem>> items;
    std::vector<std::shared_ptr<Object>> targets;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        Button& button = buttons[i];
        // Reuse goes by position and title together: when Edit, Done becomes just Done, slot 0
        // held Edit, so a new Done item is made.
        std::shared_ptr<BarButtonItem> item =
            i < items_.size() && items_[i]->title() == button.title
                ? items_[i]
                : make<BarButtonItem>(button.title, BarButtonItemStyle::plain);
        auto target = make<PressTarget>(std::move(button.action));
        item->setTarget(target);
        item->setAction(std::string(pressSelector));
        item->setEnabled(button.enabled);
        items.push_back(std::move(item));
        targets.push_back(std::move(target));
    }
    items_ = items;
    // The old targets are released only now, after each reused item has been given its new one.
    targets_ = std::move(targets);
    set(std::move(items));
}

void NavigationBarState::apply(ViewController& controller, Wanted wanted) {
    if (wanted.title) {
        if (!titleBefore_) {
            // With an own title A and builds that want B, then C, then none, the title ends as A;
            // saving again at C would bring back B.
            titleBefore_ = controller.title();
        }
        controller.setTitle(*wanted.title);
    } else if (titleBefore_) {
        controller.setTitle(*titleBefore_);
        titleBefore_.reset();
    }
    const std::shared_ptr<NavigationItem> item = controller.navigationItem();
    // False means the views have no wish, not that the button must show, so it only undoes an
    // earlier hiding.
    if (wanted.hidesBackButton) {
        if (!hidesBackButtonBefore_) {
            hidesBackButtonBefore_ = item->hidesBackButton();
        }
        item->setHidesBackButton(true);
    } else if (hidesBackButtonBefore_) {
        item->setHidesBackButton(*hidesBackButtonBefore_);
        hidesBackButtonBefore_.reset();
    }
    if (wanted.titleDisplayMode) {
        if (!displayModeBefore_) {
            displayModeBefore_ = item->largeTitleDisplayMode();
        }
        item->setLargeTitleDisplayMode(largeTitleMode(*wanted.titleDisplayMode));
    } else if (displayModeBefore_) {
        item->setLargeTitleDisplayMode(*displayModeBefore_);
        displayModeBefore_.reset();
    }
    // The setter is called within apply and not stored, so it may capture the local item by
    // reference.
    leading_.apply(
        item->leftBarButtonItems(), std::move(wanted.leading),
        [&item](NavigationItem::Items items) { item->setLeftBarButtonItems(std::move(items)); });
    trailing_.apply(
        item->rightBarButtonItems(), std::move(wanted.trailing),
        [&item](NavigationItem::Items items) { item->setRightBarButtonItems(std::move(items)); });
}

} // namespace sys::ui::declarative
