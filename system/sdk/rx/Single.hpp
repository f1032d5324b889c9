// Stands for the reactive-streams kit's single-value stream: one value or one error, made lazily
// and started anew for every subscriber.
#pragma once

#include "system/runtime/Executor.hpp"
#include "system/sdk/rx/Disposable.hpp"

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace sys::rx {

/// What a single-value stream ends with: its value or its error.
template <class T>
using SingleEvent = std::variant<T, std::exception_ptr>;

template <class T>
using SingleObserver = std::function<void(SingleEvent<T>)>;

namespace detail {

/// One subscriber's end of a stream: passes on the first event only, and nothing once the
/// subscription is disposed.
template <class T>
class SingleSink {
public:
    explicit SingleSink(SingleObserver<T> observer)
        : observer_(std::move(observer)) {}

    void deliver(SingleEvent<T> event) {
        SingleObserver<T> observer;
        {
            std::lock_guard lock(mutex_);
            if (ended_) {
                return;
            }
            ended_ = true;
            observer = std::move(observer_);
        }
        observer(std::move(event));
    }

    void dispose() {
        SingleObserver<T> released;
        std::lock_guard lock(mutex_);
        ended_ = true;
        released = std::move(observer_);
    }

private:
    std::mutex mutex_;
    bool ended_ = false;
    SingleObserver<T> observer_;
};

/// The subscription to a stream that starts later (the inner stream of a flat-map): disposed
/// before it is known, it is disposed as soon as it arrives.
class LateDisposable {
public:
    void set(Disposable disposable) {
        {
            std::lock_guard lock(mutex_);
            if (!disposed_) {
                disposable_ = std::move(disposable);
                return;
            }
        }
        disposable.dispose();
    }

    void dispose() {
        std::optional<Disposable> taken;
        {
            std::lock_guard lock(mutex_);
            disposed_ = true;
            taken.swap(disposable_);
        }
        if (taken) {
            taken->dispose();
        }
    }

private:
    std::mutex mutex_;
    bool disposed_ = false;
    std::optional<Disposable> disposable_;
};

} // namespace detail

/// A stream of exactly one value or one error. Nothing happens until it is subscribed; every
/// subscription runs the work again. Disposing a subscription silences it and cancels the work
/// under way when the stream's maker said how.
template <class T>
class Single {
public:
    using Element = T;
    /// Starts the work for one subscriber, who gets its one event through the observer; answers
    /// how to cancel that work.
    using Subscribe = std::function<Disposable(SingleObserver<T>)>;

    static Single create(Subscribe subscribe) { return Single(std::move(subscribe)); }

    static Single just(T value) {
        return create([value = std::move(value)](SingleObserver<T> observer) {
            observer(SingleEvent<T>(std::in_place_index<0>, value));
            return Disposable();
        });
    }

    static Single error(std::exception_ptr error) {
        return create([error](SingleObserver<T> observer) {
            observer(SingleEvent<T>(std::in_place_index<1>, error));
            return Disposable();
        });
    }

    /// The value turned by `transform`; a throw of `transform` becomes the stream's error.
    template <class F>
    auto map(F transform) const {
        using U = std::invoke_result_t<F&, T>;
        return Single<U>::create([upstream = *this, transform](SingleObserver<U> observer) {
            return upstream.subscribeEvents([observer, transform](SingleEvent<T> event) {
                if (event.index() == 1) {
                    observer(SingleEvent<U>(std::in_place_index<1>, std::get<1>(event)));
                    return;
                }
                std::optional<SingleEvent<U>> mapped;
                try {
                    mapped.emplace(std::in_place_index<0>,
                                   transform(std::get<0>(std::move(event))));
                } catch (...) {
                    mapped.emplace(std::in_place_index<1>, std::current_exception());
                }
                observer(std::move(*mapped));
            });
        });
    }

    /// The stream that `transform` makes of the value, subscribed once the value is there.
    /// Disposing cancels whichever of the two streams is under way.
    template <class F>
    auto flatMap(F transform) const {
        using Inner = std::invoke_result_t<F&, T>;
        using U = typename Inner::Element;
        return Inner::create([upstream = *this, transform](SingleObserver<U> observer) {
            auto inner = std::make_shared<detail::LateDisposable>();
            const Disposable outer =
                upstream.subscribeEvents([observer, transform, inner](SingleEvent<T> event) {
                    if (event.index() == 1) {
                        observer(SingleEvent<U>(std::in_place_index<1>, std::get<1>(event)));
                        return;
                    }
                    std::optional<Inner> next;
                    try {
                        next.emplace(transform(std::get<0>(std::move(event))));
                    } catch (...) {
                        observer(SingleEvent<U>(std::in_place_index<1>, std::current_exception()));
                        return;
                    }
                    inner->set(next->subscribeEvents(observer));
                });
            return Disposable([outer, inner] {
                outer.dispose();
                inner->dispose();
            });
        });
    }

    /// The same stream whose event is posted to `executor` (which must outlive the
    /// subscription); an event that arrives there after a dispose is dropped.
    Single observeOn(Executor& executor) const {
        return create([upstream = *this, target = &executor](SingleObserver<T> observer) {
            return upstream.subscribeEvents([observer, target](SingleEvent<T> event) {
                target->post(
                    [observer, event = std::move(event)]() mutable { observer(std::move(event)); });
            });
        });
    }

    /// Starts the work; exactly one of the two callbacks runs once, unless the subscription is
    /// disposed first.
    Disposable subscribe(std::function<void(T)> onSuccess,
                         std::function<void(std::exception_ptr)> onError = {}) const {
        return subscribeEvents(
            [onSuccess = std::move(onSuccess), onError = std::move(onError)](SingleEvent<T> event) {
                if (event.index() == 0) {
                    if (onSuccess) {
                        onSuccess(std::get<0>(std::move(event)));
                    }
                } else if (onError) {
                    onError(std::get<1>(event));
                }
            });
    }

    /// Starts the work for an observer of the raw event.
    Disposable subscribeEvents(SingleObserver<T> observer) const {
        auto sink = std::make_shared<detail::SingleSink<T>>(std::move(observer));
        std::optional<Disposable> upstream;
        try {
            upstream.emplace(
                subscribe_([sink](SingleEvent<T> event) { sink->deliver(std::move(event)); }));
        } catch (...) {
            sink->deliver(SingleEvent<T>(std::in_place_index<1>, std::current_exception()));
            upstream.emplace();
        }
        return Disposable([sink, upstream = std::move(*upstream)] {
            sink->dispose();
            upstream.dispose();
        });
    }

private:
    explicit Single(Subscribe subscribe)
        : subscribe_(std::move(subscribe)) {}

    Subscribe subscribe_;
};

} // namespace sys::rx
