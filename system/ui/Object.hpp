// Stands for the platform's reference objects: shared ownership, weak back-references, set-up
// after construction through `didInit`, and the attached-value table of associated objects.
#pragma once

#include "system/ui/AttachedValues.hpp"

#include <memory>
#include <string_view>
#include <utility>

namespace sys::ui {

class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    // Runs once right after construction through `make`, when the object is already shared, so
    // set-up code may call overridable methods and hand out weak references to itself.
    virtual void didInit() {}

    // Message dispatch by name, as target-action calls it: answers false when the object has no
    // method of that name. `sender` is the object that sent the message.
    virtual bool perform(std::string_view selector, Object* sender);

    AttachedValues& attachedValues() { return attachedValues_; }

    template <class T>
    std::shared_ptr<T> sharedAs() {
        return std::static_pointer_cast<T>(shared_from_this());
    }
    template <class T>
    std::weak_ptr<T> weakAs() {
        return std::static_pointer_cast<T>(shared_from_this());
    }

private:
    AttachedValues attachedValues_;
};

// Builds a reference object: constructs it, then runs its `didInit`.
template <class T, class... Args>
std::shared_ptr<T> make(Args&&... args) {
    auto object = std::make_shared<T>(std::forward<Args>(args)...);
    object->didInit();
    return object;
}

} // namespace sys::ui
