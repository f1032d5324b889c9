/*
 * Wraps a session in a function that makes tasks: nothing is sent until a task's resume is called,
 * and the result then reaches the completion either as body and response or as an error.
 */
#include "libs/analytics/Sources/Core/VeskoURLSession.hpp"

#include "system/runtime/ThreadPool.hpp"

#include <memory>
#include <variant>

namespace vesko {

VeskoURLSession VeskoURLSession::live(sys::net::UrlSession& session) {
    return VeskoURLSession{[&session](sys::net::UrlRequest request, Completion completion) {
        // Shared, so copies of the task refer to one request instead of each carrying its own.
        auto pending = std::make_shared<sys::net::UrlRequest>(std::move(request));
        return VeskoDataTask{[&session, pending, completion = std::move(completion)] {
            session.dataTask(
                *pending, sys::globalQueue(), [completion](sys::net::DataTaskResult result) {
                    if (auto* error = std::get_if<sys::net::UrlError>(&result)) {
                        // On a transport error, body and response are both absent.
                        completion(std::nullopt, std::nullopt,
                                   VeskoTransportError{error->errorCode(), error->what()});
                        return;
                    }
                    auto& response = std::get<sys::net::HttpResponse>(result);
                    completion(std::move(response.body),
                               VeskoURLResponse{response.url, response.statusCode}, std::nullopt);
                });
        }};
    }};
}

} // namespace vesko
