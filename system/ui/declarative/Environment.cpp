/*
 * Looks up environment objects by type and decides whether, and how, the screen showing a view can
 * be closed. The object map is shared and immutable: placing copies it before adding, so other
 * environments holding it see no change. Finding an observable object also registers it with the
 * host screen, which is how a read leads to a later rebuild. Closing tries the navigation stack
 * first and a presentation second.
 */
#include "system/ui/declarative/Environment.hpp"

#include "system/runtime/Fatal.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/declarative/HostingController.hpp"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <string>

namespace sys::ui::declarative {

namespace {

std::string readableName(const std::type_info& type) {
    int status = 0;
    // The returned buffer comes from malloc, so it is released with std::free; on failure the raw
    // type name is used.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    return name;
}

// Where `screen` stands in the navigation stack: its own entry or the entry of a container of it.
std::ptrdiff_t stackIndex(const NavigationController& navigation,
                          std::shared_ptr<ViewController> screen) {
    const auto& stack = navigation.viewControllers();
    // Climbs through the parents until one is itself a stack entry: a screen inside a container
    // that is the third entry gives 2.
    for (auto c = std::move(screen); c; c = c->parent()) {
        if (const auto entry = std::find(stack.begin(), stack.end(), c); entry != stack.end()) {
            return entry - stack.begin();
        }
    }
    return -1;
}

std::shared_ptr<ViewController> rootContainer(std::shared_ptr<ViewController> screen) {
    while (auto up = screen->parent()) {
        screen = up;
    }
    return screen;
}

} // namespace

bool PresentationMode::isPresented() const {
    const auto screen = screen_.lock();
    if (!screen) {
        return false;
    }
    // Index 0 is the root of the stack, with nothing below to go back to, so only a higher index
    // counts as pushed.
    if (const auto navigation = screen->navigationController();
        navigation && stackIndex(*navigation, screen) > 0) {
        return true;
    }
    return rootContainer(screen)->presentingViewController() != nullptr;
}

void PresentationMode::dismiss() const {
    const auto screen = screen_.lock();
    if (!screen) {
        return;
    }
    if (const auto navigation = screen->navigationController()) {
        if (const std::ptrdiff_t index = stackIndex(*navigation, screen); index > 0) {
            // For a screen at index 2, popping to entry 1 removes it and whatever was pushed above
            // it.
            const auto below = navigation->viewControllers()[static_cast<std::size_t>(index - 1)];
            navigation->popToViewController(below.get(), true);
            return;
        }
    }
    if (const auto presenter = rootContainer(screen)->presentingViewController()) {
        presenter->dismiss(true);
    }
}

Environment Environment::placing(const std::vector<EnvironmentObject>& objects) const {
    if (objects.empty()) {
        return *this;
    }
    auto merged = objects_ ? std::map<std::type_index, EnvironmentObject>(*objects_)
                           : std::map<std::type_index, EnvironmentObject>();
    for (const EnvironmentObject& object : objects) {
        // The nearer object wins over an inherited one, and the last wins when `objects` holds two
        // of one type.
        merged.insert_or_assign(object.type, object);
    }
    Environment placed = *this;
    placed.objects_ =
        std::make_shared<const std::map<std::type_index, EnvironmentObject>>(std::move(merged));
    return placed;
}

std::shared_ptr<void> Environment::find(const std::type_info& type) const {
    if (objects_) {
        // An entry placed with a null object counts as not found and ends in the fatal call below.
        if (const auto found = objects_->find(type);
            found != objects_->end() && found->second.object) {
            // Without a live host the object is still returned, just not followed.
            if (const auto host = host_.lock(); host && found->second.observable) {
                host->follow(found->second);
            }
            return found->second.object;
        }
    }
    sys::fatal("No environment object of type " + readableName(type) +
               " found: place one with environmentObject on a view above the one that reads it");
}

} // namespace sys::ui::declarative
