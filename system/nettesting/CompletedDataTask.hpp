// Runs one data task of a URL session to its end on a test main loop, for tests.
#pragma once

#include "system/net/UrlSession.hpp"
#include "system/runtime/MainLoop.hpp"

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace sys::net::testing {

/// How a data task ended, and whether its completion ran on the loop's main thread.
struct CompletedDataTask {
    DataTaskResult result;
    bool onMainThread = false;

    /// Starts `request` with its completion on a fresh test main loop and pumps the loop until
    /// the task ends.
    static CompletedDataTask run(UrlSession& session, UrlRequest request) {
        sys::TestMainLoop loop;
        std::optional<DataTaskResult> result;
        bool onMainThread = false;
        session.dataTask(std::move(request), loop, [&](DataTaskResult ended) {
            onMainThread = loop.isMainThread();
            result = std::move(ended);
        });
        loop.runUntil([&] { return result.has_value(); });
        return CompletedDataTask{std::move(*result), onMainThread};
    }
};

/// The error's text, or "status <code>, <n> bytes", for failure messages.
inline std::string describe(const DataTaskResult& result) {
    if (const auto* error = std::get_if<UrlError>(&result)) {
        return error->what();
    }
    const auto& response = std::get<HttpResponse>(result);
    return "status " + std::to_string(response.statusCode) + ", " +
           std::to_string(response.body.size()) + " bytes";
}

} // namespace sys::net::testing
