// Test support: tasks that read an asynchronous stream to its end, for tests to look at what
// came through.
#pragma once

#include "system/runtime/Task.hpp"

#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace sys::testing {

/// The element type of a stream (`AsyncStream<T>`, `AsyncThrowingStream<T>` or one built on them).
template <class Stream>
using StreamElement =
    typename decltype(std::declval<typename Stream::NextAwaiter&>().await_resume())::value_type;

/// What a test saw of a stream: the elements so far, whether it ended, and the message of the
/// error it ended with (empty when it ended normally).
template <class T>
struct CollectedStream {
    std::vector<T> elements;
    bool ended = false;
    std::string failure;
};

/// Reads `stream` to its end, appending each element to `into` as it arrives, so a test sees
/// what came so far while the task waits. An error that ends the stream is kept as its message.
template <class Stream>
sys::Task<> collectInto(Stream stream, CollectedStream<StreamElement<Stream>>& into) {
    try {
        while (auto element = co_await stream.next()) {
            into.elements.push_back(std::move(*element));
        }
    } catch (const std::exception& error) {
        into.failure = error.what();
    }
    into.ended = true;
}

/// Reads `stream` to its end and answers its elements in order; an error that ends the stream
/// fails the task.
template <class Stream>
sys::Task<std::vector<StreamElement<Stream>>> collect(Stream stream) {
    std::vector<StreamElement<Stream>> all;
    while (auto element = co_await stream.next()) {
        all.push_back(std::move(*element));
    }
    co_return all;
}

} // namespace sys::testing
