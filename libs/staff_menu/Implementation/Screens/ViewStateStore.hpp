// The view state of the menu's views, kept by place: a view's state lives while a view is drawn
// at its place of its screen, and goes when a drawing of that screen no longer reaches the place
// (or when the screen closes). A drawing of a screen lasts from its start to the start of the
// next one, since the host builds the views that read the environment after the body. Setting a
// state tells the store's observers, the menu's screens, to build again. Main thread only.
#pragma once

#include "system/ui/declarative/ObservableObject.hpp"

#include <map>
#include <memory>
#include <string>
#include <typeindex>

namespace secretmenu {

class ViewStateStore;

// One piece of view state. Copies share it; a task may keep a copy after its view is gone,
// and setting it then changes nothing on screen.
template <class T>
class ViewState {
public:
    ViewState(std::weak_ptr<ViewStateStore> store, T initial)
        : slot_(std::make_shared<Slot>(std::move(store), std::move(initial))) {}

    const T& get() const { return slot_->value; }
    void set(T value) const;

private:
    struct Slot {
        Slot(std::weak_ptr<ViewStateStore> store, T value)
            : store(std::move(store))
            , value(std::move(value)) {}
        std::weak_ptr<ViewStateStore> store;
        T value;
    };
    std::shared_ptr<Slot> slot_;
};

class ViewStateStore : public sys::ui::declarative::ObservableObject,
                       public std::enable_shared_from_this<ViewStateStore> {
public:
    // What the screen `screen` keeps at `key`, made by `make` when there is none of type `T`
    // yet; marked as reached by the drawing under way.
    template <class T, class Make>
    std::shared_ptr<T> slot(const std::string& screen, const std::string& key, Make make) {
        Entry& entry = screens_[screen][key];
        if (!entry.value || entry.type != typeid(T)) {
            entry.value = std::shared_ptr<T>(make());
            entry.type = typeid(T);
        }
        entry.reached = true;
        return std::static_pointer_cast<T>(entry.value);
    }

    // A drawing of `screen` starts: what the one before did not reach goes, and nothing is
    // reached yet.
    void beginDrawing(const std::string& screen);
    // The screen closed: all it kept goes.
    void dropScreen(const std::string& screen);

private:
    struct Entry {
        std::shared_ptr<void> value;
        std::type_index type = typeid(void);
        bool reached = false;
    };
    std::map<std::string, std::map<std::string, Entry>> screens_;
};

template <class T>
void ViewState<T>::set(T value) const {
    if (const auto store = slot_->store.lock()) {
        store->sendWillChange();
    }
    slot_->value = std::move(value);
}

} // namespace secretmenu
