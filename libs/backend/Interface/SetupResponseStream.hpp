// The setup responses a backend client obtains, one after another: either the values fed to
// an asynchronous stream, or one fixed response repeated on every pull and never ending.
#pragma once

#include "system/runtime/AsyncStream.hpp"
#include "system/runtime/Task.hpp"

#include <optional>
#include <variant>

namespace kestrin {

template <class Response>
class SetupResponseStream {
public:
    explicit SetupResponseStream(sys::AsyncStream<Response> stream)
        : source_(std::move(stream)) {}
    static SetupResponseStream repeating(Response response) {
        return SetupResponseStream(std::move(response));
    }

    // The next response, or none when the stream has ended.
    sys::Task<std::optional<Response>> next() {
        if (auto* repeated = std::get_if<Response>(&source_)) {
            co_return *repeated;
        }
        co_return co_await std::get<sys::AsyncStream<Response>>(source_).next();
    }

private:
    explicit SetupResponseStream(Response response)
        : source_(std::move(response)) {}

    std::variant<sys::AsyncStream<Response>, Response> source_;
};

} // namespace kestrin
