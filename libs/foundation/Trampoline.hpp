// Target objects that turn the target-action calls of controls and bar button items into
// closures. The object they serve owns them; the control only points at them.
#pragma once

#include "system/ui/Object.hpp"

#include <functional>
#include <string_view>

namespace tamblin {

// The selector the trampolines answer to.
inline constexpr std::string_view actionWithSenderSelector = "actionWithSender:";

// Answers `actionWithSender:` and does nothing with it.
class Trampoline : public sys::ui::Object {
public:
    bool perform(std::string_view selector, sys::ui::Object* sender) override {
        if (selector != actionWithSenderSelector) {
            return false;
        }
        action(sender);
        return true;
    }

protected:
    virtual void action(sys::ui::Object*) {}
};

// Calls its closure with the sender as an `Argument`; it is only registered on objects of that
// type.
template <class Argument>
class ActionTrampoline : public Trampoline {
public:
    explicit ActionTrampoline(std::function<void(Argument&)> act)
        : act(std::move(act)) {}

    std::function<void(Argument&)> act;

protected:
    void action(sys::ui::Object* sender) override {
        if (auto* argument = dynamic_cast<Argument*>(sender); argument && act) {
            act(*argument);
        }
    }
};

} // namespace tamblin
