// Stands for the platform's declarative environment: the objects that views place for their
// subtree, looked up by type, and the presentation mode of the screen that shows a view. Screens
// pushed from a view (by a navigation link or `pushScreen`) inherit the objects above it.
#pragma once

#include "system/ui/declarative/ObservableObject.hpp"

#include <map>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace sys::ui::declarative {

class HostingController;

// One object placed in the environment under its type.
struct EnvironmentObject {
    std::type_index type;
    std::shared_ptr<void> object;
    // The same object when it is observable: the screens that read it follow its changes.
    ObservableObject* observable = nullptr;
};

// The presentation mode of the screen that shows a view.
class PresentationMode {
public:
    explicit PresentationMode(std::weak_ptr<HostingController> screen)
        : screen_(std::move(screen)) {}

    // Whether the screen can be closed: it is pushed above another screen, or presented.
    bool isPresented() const;
    // Closes the screen: pops it (with what was pushed above it) from its navigation
    // controller, or else dismisses the presentation that shows it; nothing when it is neither.
    void dismiss() const;

private:
    std::weak_ptr<HostingController> screen_;
};

class Environment {
public:
    // The object of type T placed above the view. A view that reads one nobody placed (or that
    // was placed empty) is a programming error: the program stops with a message that names T.
    // Reading an observable object makes the screen follow it: the screen is built again after its
    // will-change signal.
    template <class T>
    std::shared_ptr<T> object() const {
        return std::static_pointer_cast<T>(find(typeid(T)));
    }

    PresentationMode presentationMode() const { return PresentationMode(host_); }

    // This environment with `objects` placed over it, as a view that places them gives its
    // subtree; an object replaces one of the same type from above.
    Environment placing(const std::vector<EnvironmentObject>& objects) const;

private:
    friend class HostingController;

    std::shared_ptr<void> find(const std::type_info& type) const;

    std::shared_ptr<const std::map<std::type_index, EnvironmentObject>> objects_;
    std::weak_ptr<HostingController> host_;
};

} // namespace sys::ui::declarative
