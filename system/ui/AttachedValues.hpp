// Stands for the platform's associated objects: values attached to an object under keys whose
// identity is their address, each owned by the object or held weakly.
#pragma once

#include <map>
#include <memory>
#include <typeindex>
#include <typeinfo>

namespace sys::ui {

class AttachedValues {
public:
    // Attaches `value` under `key`, owned by the object, replacing (and so releasing) what was
    // attached there before.
    template <class T>
    void setOwned(const void* key, std::shared_ptr<T> value) {
        entries().insert_or_assign(key, Entry{std::type_index(typeid(T)), value, {}});
    }
    // Attaches `value` under `key` without owning it; it reads as absent once it is gone.
    template <class T>
    void setWeak(const void* key, const std::shared_ptr<T>& value) {
        entries().insert_or_assign(
            key, Entry{std::type_index(typeid(T)), nullptr, std::weak_ptr<void>(value)});
    }

    // The value attached under `key` when it was attached as a `T` and still exists.
    template <class T>
    std::shared_ptr<T> get(const void* key) const {
        if (!entries_) {
            return nullptr;
        }
        auto found = entries_->find(key);
        if (found == entries_->end() || found->second.type != std::type_index(typeid(T))) {
            return nullptr;
        }
        std::shared_ptr<void> value =
            found->second.owned ? found->second.owned : found->second.weak.lock();
        return std::static_pointer_cast<T>(value);
    }

    bool contains(const void* key) const { return entries_ && entries_->contains(key); }
    void remove(const void* key) {
        if (entries_) {
            entries_->erase(key);
        }
    }

private:
    struct Entry {
        std::type_index type;
        std::shared_ptr<void> owned;
        std::weak_ptr<void> weak;
    };
    using Entries = std::map<const void*, Entry>;
    Entries& entries() {
        if (!entries_) {
            entries_ = std::make_unique<Entries>();
        }
        return *entries_;
    }

    // Made with the first value: most objects (views, constraints) never have one, and the
    // table's room is in every object.
    std::unique_ptr<Entries> entries_;
};

} // namespace sys::ui
