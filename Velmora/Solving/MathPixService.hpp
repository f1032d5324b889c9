// Sends the photo of a problem to the recognition service and turns its reply into the
// recognised problem.
#pragma once

#include "Velmora/Configuration/PlatformsAppConfig.hpp"
#include "Velmora/Solving/InputEquation.hpp"
#include "Velmora/Solving/MathPixError.hpp"
#include "system/foundation/Data.hpp"
#include "system/foundation/Decoder.hpp"
#include "system/net/DataTask.hpp"
#include "system/net/UrlSession.hpp"

#include <functional>
#include <memory>
#include <variant>

namespace velmora {

class MathPixService {
public:
    using Result = std::variant<InputEquation, MathPixError>;
    using Completion = std::function<void(Result)>;
    /// The service's endpoint, id and key; throws `PlatformsAppConfig::Error` when they are
    /// not configured.
    using ProviderSettings = std::function<PlatformsAppConfig::MathPixProvider()>;

    /// The app's service: the shared recognition session, the platform app configuration's
    /// provider record, completions on the main queue.
    MathPixService();
    MathPixService(std::shared_ptr<sys::net::UrlSession> session, ProviderSettings provider,
                   sys::Executor& mainQueue);

    /// The process-wide recognition session, made on first use with request and resource
    /// time-outs of "MATH_PIX_TIMEOUT" seconds.
    static const std::shared_ptr<sys::net::UrlSession>& recognitionSession();

    /// Posts the JPEG bytes; callable from any thread. The completion runs once, on the main
    /// queue. The returned task cancels the request.
    sys::net::DataTask recognize(const sys::Data& image, Completion completion);

    /// The recognised problem of a 2xx reply body, or why there is none.
    static Result parseResponse(const sys::Data& body);

private:
    std::shared_ptr<sys::net::UrlSession> session_;
    ProviderSettings provider_;
    sys::Executor& mainQueue_;
};

} // namespace velmora
