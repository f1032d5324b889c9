/*
 * Keeps two registries shared by the whole program, one of scene factories and one of nib
 * factories. Storyboard and Nib objects carry only a name: named() checks that it is registered,
 * and instantiating looks it up again and runs the factory. Registration must therefore come
 * first, and the entry must still exist later, as at() throws once removeAll has emptied the
 * registry.
 */
#include "system/ui/Storyboard.hpp"

#include "system/runtime/Fatal.hpp"

#include <map>

namespace sys::ui {
namespace {

struct Scenes {
    std::map<std::string, Storyboard::Factory> byIdentifier;
    std::string initial;
};

std::map<std::string, Scenes>& storyboards() {
    // Built on first use, so that registrations made while other files' globals are being set up
    // find it ready.
    static std::map<std::string, Scenes> registry;
    return registry;
}

std::map<std::string, Nib::Factory>& nibs() {
    static std::map<std::string, Nib::Factory> registry;
    return registry;
}

} // namespace

void Storyboard::registerScene(const std::string& storyboard, const std::string& identifier,
                               Factory factory, bool initial) {
    Scenes& scenes = storyboards()[storyboard];
    // Tested before the scene is stored, while an empty map still means this is the first. After
    // a, b and then c marked initial, c is the initial scene; the last one marked wins.
    if (initial || scenes.byIdentifier.empty()) {
        scenes.initial = identifier;
    }
    scenes.byIdentifier[identifier] = std::move(factory);
}

void Storyboard::removeAll() {
    storyboards().clear();
}

Storyboard Storyboard::named(const std::string& name) {
    if (!storyboards().contains(name)) {
        sys::fatal("Could not find a storyboard named '" + name + "'");
    }
    return Storyboard(name);
}

std::shared_ptr<ViewController>
Storyboard::instantiateViewController(const std::string& identifier) const {
    const Scenes& scenes = storyboards().at(name_);
    auto found = scenes.byIdentifier.find(identifier);
    if (found == scenes.byIdentifier.end()) {
        sys::fatal("Storyboard (" + name_ +
                   ") doesn't contain a view controller with identifier '" + identifier + "'");
    }
    return found->second();
}

std::shared_ptr<ViewController> Storyboard::instantiateInitialViewController() const {
    const Scenes& scenes = storyboards().at(name_);
    return instantiateViewController(scenes.initial);
}

void Nib::registerNib(const std::string& name, Factory factory) {
    nibs()[name] = std::move(factory);
}

void Nib::removeAll() {
    nibs().clear();
}

Nib Nib::named(const std::string& name) {
    if (!nibs().contains(name)) {
        sys::fatal("Could not load NIB in bundle with name '" + name + "'");
    }
    return Nib(name);
}

std::vector<std::shared_ptr<Object>> Nib::instantiate() const {
    return nibs().at(name_)();
}

} // namespace sys::ui
