// Stands for the platform's storyboards and nibs: registries of factories by storyboard name and
// scene identifier, and by nib name. Asking for a name or identifier nobody registered is a
// programming error.
#pragma once

#include "system/ui/Object.hpp"
#include "system/ui/ViewController.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sys::ui {

class Storyboard {
public:
    using Factory = std::function<std::shared_ptr<ViewController>()>;

    // Registers a scene; the first scene registered for a storyboard is its initial one unless
    // another is marked so.
    static void registerScene(const std::string& storyboard, const std::string& identifier,
                              Factory factory, bool initial = false);
    static void removeAll();

    // The storyboard called `name`.
    static Storyboard named(const std::string& name);

    const std::string& name() const { return name_; }
    std::shared_ptr<ViewController> instantiateViewController(const std::string& identifier) const;
    std::shared_ptr<ViewController> instantiateInitialViewController() const;

private:
    explicit Storyboard(std::string name)
        : name_(std::move(name)) {}
    std::string name_;
};

class Nib {
public:
    using Factory = std::function<std::vector<std::shared_ptr<Object>>()>;

    static void registerNib(const std::string& name, Factory factory);
    static void removeAll();
    // The nib called `name`.
    static Nib named(const std::string& name);

    const std::string& name() const { return name_; }
    // New top-level objects of the nib.
    std::vector<std::shared_ptr<Object>> instantiate() const;

private:
    explicit Nib(std::string name)
        : name_(std::move(name)) {}
    std::string name_;
};

} // namespace sys::ui
