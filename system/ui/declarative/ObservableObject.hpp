// Stands for the platform's observable objects: a will-change signal that hosts of declarative
// screens listen to, sent before a change so that the screen is rebuilt after it.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>

namespace sys::ui::declarative {

class ObservableObject {
public:
    using Listener = std::function<void()>;

    // Ends its listening when dropped.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(std::weak_ptr<std::map<std::size_t, Listener>> listeners, std::size_t id)
            : listeners_(std::move(listeners))
            , id_(id) {}
        Subscription(Subscription&&) = default;
        Subscription& operator=(Subscription&&) = default;
        ~Subscription() {
            if (auto listeners = listeners_.lock()) {
                listeners->erase(id_);
            }
        }

    private:
        std::weak_ptr<std::map<std::size_t, Listener>> listeners_;
        std::size_t id_ = 0;
    };

    virtual ~ObservableObject() = default;

    [[nodiscard]] Subscription onWillChange(Listener listener) {
        const std::size_t id = nextId_++;
        listeners_->emplace(id, std::move(listener));
        return Subscription(listeners_, id);
    }

    // Tells the listeners that the object is about to change.
    void sendWillChange() {
        const auto listeners = *listeners_;
        for (const auto& [id, listener] : listeners) {
            listener();
        }
    }

private:
    std::shared_ptr<std::map<std::size_t, Listener>> listeners_ =
        std::make_shared<std::map<std::size_t, Listener>>();
    std::size_t nextId_ = 0;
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
