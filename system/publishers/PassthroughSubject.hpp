// Stands for the publisher framework's passthrough subject: each value sent goes to the receivers
// attached at that moment, and none is kept for later ones. `ObservableObjectPublisher`, the
// subject of void, is an observable object's standard will-change signal.
//
// Threads: a subject and the tokens of its subscriptions belong to one thread (the main thread
// wherever this system uses them). `sink`, `send` and cancelling happen there; receivers run at
// once inside `send`, on that thread, in the order they were attached. A receiver may attach,
// cancel, send again or drop the subject's owner: a receiver cancelled during a send is not
// called after that, and one attached during a send gets the next value, not this one.
#pragma once

#include "system/publishers/Cancellable.hpp"
#include "system/publishers/Publisher.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

namespace sys::publishers {

template <class T>
class PassthroughSubject {
public:
    using Output = T;

    PassthroughSubject() = default;
    // A subject is one signal: copies would split its subscribers.
    PassthroughSubject(const PassthroughSubject&) = delete;
    PassthroughSubject& operator=(const PassthroughSubject&) = delete;

    // `receive` gets every value sent from now on, until the token is cancelled or dropped.
    [[nodiscard]] Cancellable sink(Receiver<T> receive) const {
        return attach(subscribers_, std::move(receive));
    }

    // Sends `value` (nothing, for a subject of void) to every receiver attached now.
    template <class... Value>
        requires(std::is_void_v<T>
                     ? sizeof...(Value) == 0
                     : sizeof...(Value) == 1 && (std::is_convertible_v<const Value&, T> && ...))
    void send(const Value&... value) const {
        // The receivers are taken first, and the list is held, so that they may change it (or
        // drop this subject) while they run.
        const std::shared_ptr<Subscribers> subscribers = subscribers_;
        std::vector<std::shared_ptr<Entry>> current;
        current.reserve(subscribers->entries.size());
        for (const auto& [id, entry] : subscribers->entries) {
            current.push_back(entry);
        }
        if constexpr (std::is_void_v<T>) {
            for (const std::shared_ptr<Entry>& entry : current) {
                if (!entry->cancelled) {
                    entry->receive();
                }
            }
        } else {
            const T& converted = (value, ...);
            for (const std::shared_ptr<Entry>& entry : current) {
                if (!entry->cancelled) {
                    entry->receive(converted);
                }
            }
        }
    }

    // A publisher of this subject's values; it may outlive the subject, and then sends nothing.
    Publisher<T> eraseToAnyPublisher() const {
        return Publisher<T>([subscribers = subscribers_](Receiver<T> receive) {
            return attach(subscribers, std::move(receive));
        });
    }

private:
    struct Entry {
        Receiver<T> receive;
        bool cancelled = false;
    };
    struct Subscribers {
        std::map<std::uint64_t, std::shared_ptr<Entry>> entries; // in the order of attaching
        std::uint64_t nextId = 0;
    };

    static Cancellable attach(const std::shared_ptr<Subscribers>& subscribers,
                              Receiver<T> receive) {
        const std::uint64_t id = subscribers->nextId++;
        auto entry = std::make_shared<Entry>(Entry{std::move(receive)});
        subscribers->entries.emplace(id, entry);
        return Cancellable([weakSubscribers = std::weak_ptr<Subscribers>(subscribers),
                            weakEntry = std::weak_ptr<Entry>(entry), id] {
            if (const auto entry = weakEntry.lock()) {
                entry->cancelled = true;
            }
            if (const auto subscribers = weakSubscribers.lock()) {
                subscribers->entries.erase(id);
            }
        });
    }

    std::shared_ptr<Subscribers> subscribers_ = std::make_shared<Subscribers>();
};

// An observable object's standard change signal, sent before each change.
using ObservableObjectPublisher = PassthroughSubject<void>;

} // namespace sys::publishers
