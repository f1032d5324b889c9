// A single-value stream a test ends when it chooses: it records its subscriptions and their
// disposals, and delivers a value or an error to the latest subscriber.
#pragma once

#include "system/sdk/rx/Single.hpp"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora::testing {

template <class T>
class PendingSingle {
public:
    /// The stream refers to the recorder weakly, as a request refers to its service: what
    /// holds the stream does not keep the waiting subscribers alive.
    sys::rx::Single<T> single() {
        std::weak_ptr<State> weakState = state_;
        return sys::rx::Single<T>::create([weakState](sys::rx::SingleObserver<T> observer) {
            const auto state = weakState.lock();
            if (!state) {
                return sys::rx::Disposable();
            }
            state->observers.push_back(std::move(observer));
            return sys::rx::Disposable([weakState] {
                if (const auto alive = weakState.lock()) {
                    ++alive->disposals;
                }
            });
        });
    }

    int subscriptions() const { return static_cast<int>(state_->observers.size()); }
    int disposals() const { return state_->disposals; }

    void succeed(T value) {
        state_->observers.back()(sys::rx::SingleEvent<T>(std::in_place_index<0>, std::move(value)));
    }
    template <class Error = std::runtime_error>
    void fail(const std::string& message) {
        state_->observers.back()(sys::rx::SingleEvent<T>(std::in_place_index<1>,
                                                         std::make_exception_ptr(Error(message))));
    }

private:
    struct State {
        std::vector<sys::rx::SingleObserver<T>> observers;
        int disposals = 0;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace velmora::testing
