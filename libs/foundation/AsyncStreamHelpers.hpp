// Streams made with their producer handle, and streams derived from others: every element
// transformed, transformed with absent results dropped, or two streams merged into one. Each
// derived stream is fed by tasks on the given executor (the shared pool unless told otherwise)
// that consume the sources to their ends, even when the derived stream's consumer stops early.
#pragma once

#include "system/runtime/AsyncStream.hpp"
#include "system/runtime/Task.hpp"
#include "system/runtime/ThreadPool.hpp"

#include <atomic>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace tamblin {

// A new unbounded stream and its continuation.
template <class Element>
std::pair<sys::AsyncStream<Element>, typename sys::AsyncStream<Element>::Continuation>
makeStreamAndContinuation() {
    return sys::AsyncStream<Element>::make();
}

namespace detail {

template <class Source, class Out, class Transform>
sys::Task<> feedMapped(sys::AsyncStream<Source> source,
                       typename sys::AsyncStream<Out>::Continuation out, Transform transform) {
    while (auto element = co_await source.next()) {
        out.yield(transform(std::move(*element)));
    }
    out.finish();
}

template <class Source, class Out, class Transform>
sys::Task<> feedCompactMapped(sys::AsyncStream<Source> source,
                              typename sys::AsyncStream<Out>::Continuation out,
                              Transform transform) {
    while (auto element = co_await source.next()) {
        if (std::optional<Out> result = transform(std::move(*element))) {
            out.yield(std::move(*result));
        }
    }
    out.finish();
}

// The merged stream is finished by whichever feeder sees its source end last.
template <class Element>
sys::Task<> feedMerged(sys::AsyncStream<Element> source,
                       typename sys::AsyncStream<Element>::Continuation out,
                       std::shared_ptr<std::atomic<int>> sourcesLeft) {
    while (auto element = co_await source.next()) {
        out.yield(std::move(*element));
    }
    if (sourcesLeft->fetch_sub(1, std::memory_order_acq_rel) == 1) {
        out.finish();
    }
}

} // namespace detail

// A stream of transform(element) for every element of `source`, ending when it ends.
template <class Element, class Transform>
auto mapToStream(sys::AsyncStream<Element> source, Transform transform,
                 sys::Executor& executor = sys::globalQueue()) {
    using Out = std::invoke_result_t<Transform&, Element>;
    auto [stream, continuation] = sys::AsyncStream<Out>::make();
    sys::spawn(executor, detail::feedMapped<Element, Out>(std::move(source), continuation,
                                                          std::move(transform)));
    return std::move(stream);
}

// The same with a transform answering an optional; absent answers are dropped.
template <class Element, class Transform>
auto compactMapToStream(sys::AsyncStream<Element> source, Transform transform,
                        sys::Executor& executor = sys::globalQueue()) {
    using Out = typename std::invoke_result_t<Transform&, Element>::value_type;
    auto [stream, continuation] = sys::AsyncStream<Out>::make();
    sys::spawn(executor, detail::feedCompactMapped<Element, Out>(std::move(source), continuation,
                                                                 std::move(transform)));
    return std::move(stream);
}

// The elements of both streams as they arrive (each keeps its own order); ends once both ended.
template <class Element>
sys::AsyncStream<Element> merge(sys::AsyncStream<Element> first, sys::AsyncStream<Element> second,
                                sys::Executor& executor = sys::globalQueue()) {
    auto [stream, continuation] = sys::AsyncStream<Element>::make();
    auto sourcesLeft = std::make_shared<std::atomic<int>>(2);
    sys::spawn(executor, detail::feedMerged(std::move(first), continuation, sourcesLeft));
    sys::spawn(executor, detail::feedMerged(std::move(second), continuation, sourcesLeft));
    return std::move(stream);
}

} // namespace tamblin
