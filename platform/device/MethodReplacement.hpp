// Method replacement on a method table of our own: a class names its replaceable methods by
// selector, each an implementation taking the receiver first; `swizzleMethod` puts a new
// implementation in place and hands back the previous one (the class's own, the inherited one,
// or none), which the new code calls to keep the old behaviour.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace tilvane {

class MethodObject;

// A class of the method table. Classes live for the process; a subclass names its superclass.
class MethodClass {
public:
    explicit MethodClass(std::string name, const MethodClass* superclass = nullptr)
        : name_(std::move(name))
        , superclass_(superclass) {}
    MethodClass(const MethodClass&) = delete;
    MethodClass& operator=(const MethodClass&) = delete;

    const std::string& name() const { return name_; }
    const MethodClass* superclass() const { return superclass_; }

    // The class's own implementation of a selector (replacing one that is there).
    template <class Signature>
    void define(const std::string& selector, std::function<Signature> implementation) {
        const std::lock_guard lock(mutex_);
        methods_[selector] = std::move(implementation);
    }

    // The implementation of the class or the nearest superclass that has one; empty when none
    // has, or when it has another signature.
    template <class Signature>
    std::function<Signature> implementation(const std::string& selector) const {
        for (const MethodClass* c = this; c != nullptr; c = c->superclass_) {
            if (auto found = c->own(selector)) {
                const auto* typed = std::any_cast<std::function<Signature>>(&*found);
                return typed ? *typed : std::function<Signature>{};
            }
        }
        return {};
    }

    bool respondsTo(const std::string& selector) const;

private:
    template <class Signature>
    friend std::function<Signature> swizzleMethod(MethodClass&, const std::string&,
                                                  std::function<Signature>);

    std::optional<std::any> own(const std::string& selector) const;

    std::string name_;
    const MethodClass* superclass_;
    mutable std::mutex mutex_;
    std::map<std::string, std::any> methods_;
};

// An object whose methods are looked up in its class's table.
class MethodObject {
public:
    virtual ~MethodObject() = default;
    virtual MethodClass& methodClass() const = 0;

    bool respondsTo(const std::string& selector) const {
        return methodClass().respondsTo(selector);
    }
    // Calls the implementation of this signature that the class has for the selector now;
    // nothing (for a result other than void) when the class does not respond to it.
    template <class Signature, class... Args>
    auto send(const std::string& selector, Args&&... args) {
        using Result = typename std::function<Signature>::result_type;
        const auto implementation = methodClass().implementation<Signature>(selector);
        if constexpr (std::is_void_v<Result>) {
            if (implementation) {
                implementation(*this, std::forward<Args>(args)...);
            }
        } else {
            return implementation
                       ? std::optional<Result>(implementation(*this, std::forward<Args>(args)...))
                       : std::nullopt;
        }
    }
};

// With no block nothing changes and nothing is returned. The class's own implementation is
// replaced and returned; an inherited one is overridden in the class (the superclass keeps its
// own) and returned; a method no class has is added and nothing is returned. Replacing twice
// chains: the second block receives the first block as its previous implementation.
template <class Signature>
std::function<Signature> swizzleMethod(MethodClass& methodClass, const std::string& selector,
                                       std::function<Signature> block) {
    if (!block) {
        return {};
    }
    const std::lock_guard lock(methodClass.mutex_);
    auto own = methodClass.methods_.find(selector);
    if (own != methodClass.methods_.end()) {
        const auto* typed = std::any_cast<std::function<Signature>>(&own->second);
        std::function<Signature> previous = typed ? *typed : std::function<Signature>{};
        own->second = std::move(block);
        return previous;
    }
    std::function<Signature> inherited;
    if (const MethodClass* super = methodClass.superclass()) {
        inherited = super->implementation<Signature>(selector);
    }
    methodClass.methods_.emplace(selector, std::move(block));
    return inherited;
}

} // namespace tilvane
