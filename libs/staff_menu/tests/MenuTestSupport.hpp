// Test support for the secret menu: items built from plain values, and running tasks on the
// test main loop.
#pragma once

#include "libs/staff_menu/Interface/SecretMenuItem.hpp"
#include "system/runtime/MainLoop.hpp"

#include <string>
#include <vector>

namespace secretmenu::testing {

// The id comes from the title unless one is given: content("T") gets "T-id". Items with equal
// titles therefore share an id, so pass one where ids must differ.
inline SecretMenuItem::Content
content(std::string title, std::optional<std::string> emoji = std::nullopt, std::string id = "") {
    if (id.empty()) {
        id = title + "-id";
    }
    return {std::move(id), [title] { return title; }, [emoji] { return emoji; },
            [] { return std::optional<std::string>(); }};
}

// Takes the items by value: they live in the coroutine's frame, and the task may start after the
// caller's list is gone.
inline sys::Task<std::vector<SecretMenuItem>> ready(std::vector<SecretMenuItem> items) {
    co_return items;
}

inline sys::Task<std::optional<SecretMenuAlert>> alertTitled(std::string title) {
    co_return SecretMenuAlert{std::move(title), std::nullopt, {}, {}};
}

inline SecretMenuItem menu(std::string title, std::vector<SecretMenuItem> children) {
    // Each opening gets its own copy of the children, so the menu can be loaded repeatedly.
    return SecretMenuItem::Menu{content(std::move(title)), [children] { return ready(children); }};
}

inline SecretMenuItem action(std::string title, std::function<void()> onRun = [] {}) {
    return SecretMenuItem::Action{content(title), true, [title, onRun] {
                                      // onRun runs as soon as the handler is called, before the
                                      // alert's task is started.
                                      onRun();
                                      return alertTitled(title);
                                  }};
}

inline SecretMenuItem customView() {
    return SecretMenuItem::CustomView{[] { return AnyView(); }};
}

inline std::vector<std::string> titles(const std::vector<SecretMenuItem>& items) {
    std::vector<std::string> result;
    for (const SecretMenuItem& item : items) {
        const auto itemContent = item.content();
        result.push_back(itemContent ? itemContent->titleProvider() : "<custom>");
    }
    return result;
}

template <class T>
T run(sys::TestMainLoop& loop, sys::Task<T> task) {
    auto handle = sys::spawn(loop, std::move(task));
    loop.runUntil([&] { return handle.isDone(); });
    return handle.get();
}

template <class Kind>
const Kind& as(const SecretMenuItem& item) {
    return std::get<Kind>(*item.payload);
}

} // namespace secretmenu::testing
