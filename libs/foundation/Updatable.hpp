// Changing a value through a closure: `updated` answers a changed copy (for a shared object,
// the same object), `update` changes the value itself.
#pragma once

#include <utility>

namespace tamblin {

template <class Self>
class Updatable {
public:
    template <class F>
    Self updated(F&& change) const {
        Self copy = static_cast<const Self&>(*this);
        std::forward<F>(change)(copy);
        return copy;
    }
    template <class F>
    void update(F&& change) {
        static_cast<Self&>(*this) = updated(std::forward<F>(change));
    }
};

} // namespace tamblin
