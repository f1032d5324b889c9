// Stands for the platform's observable objects: `objectWillChange`, the standard change signal
// of the publisher framework, is sent before each change so that the screens showing the object
// are built again after it. Main thread only, as the subject is.
#pragma once

#include "system/publishers/PassthroughSubject.hpp"

#include <functional>
#include <memory>

namespace sys::ui::declarative {

class ObservableObject {
public:
    ObservableObject() = default;
    ObservableObject(const ObservableObject&) = delete;
    ObservableObject& operator=(const ObservableObject&) = delete;
    virtual ~ObservableObject() = default;

    sys::publishers::ObservableObjectPublisher objectWillChange;

    // Tells the subscribers that the object is about to change.
    void sendWillChange() const { objectWillChange.send(); }
};

// A value a binding reads and writes through two functions.
template <class T>
class Binding {
public:
    Binding(std::function<T()> get, std::function<void(T)> set)
        : get_(std::move(get))
        , set_(std::move(set)) {}

    static Binding constant(T value) {
        return Binding([value] { return value; }, [](T) {});
    }

    T get() const { return get_(); }
    void set(T value) const { set_(std::move(value)); }

private:
    std::function<T()> get_;
    std::function<void(T)> set_;
};

// Stands for the platform's state property: a value owned by a screen; setting it sends the
// will-change signal first. Copies share the value.
template <class T>
class State {
public:
    explicit State(T initial = T{})
        : storage_(std::make_shared<Storage>(std::move(initial))) {}

    const T& get() const { return storage_->value; }
    void set(T value) const {
        storage_->sendWillChange();
        storage_->value = std::move(value);
    }
    Binding<T> binding() const {
        return Binding<T>([storage = storage_] { return storage->value; },
                          [storage = storage_](T value) {
                              storage->sendWillChange();
                              storage->value = std::move(value);
                          });
    }
    // The observable behind the value, for a host to listen to.
    ObservableObject& observable() const { return *storage_; }

private:
    struct Storage : ObservableObject {
        explicit Storage(T initial)
            : value(std::move(initial)) {}
        T value;
    };
    std::shared_ptr<Storage> storage_;
};

} // namespace sys::ui::declarative
