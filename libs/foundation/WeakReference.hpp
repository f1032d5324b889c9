// A holder that never keeps its object alive: its value reads as absent once the object is gone.
#pragma once

#include <memory>

namespace tamblin {

template <class T>
class WeakReference {
public:
    explicit WeakReference(const std::shared_ptr<T>& value)
        : value_(value) {}

    std::shared_ptr<T> value() const { return value_.lock(); }
    void setValue(const std::shared_ptr<T>& value) { value_ = value; }

private:
    std::weak_ptr<T> value_;
};

} // namespace tamblin
