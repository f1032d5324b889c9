/*
 * Describes the answer service's query as a request target and builds the provider with its
 * limits. `query` fills the target's fields, `urlParameters` turns them into query items, and
 * `makeProvider` sets time-outs and a size limit independently of any target.
 */
#include "Velmora/Solving/WolframAlphaService.hpp"

#include "Velmora/ServiceKeys.hpp"
#include "Velmora/ServiceReplyLimit.hpp"

namespace velmora {

const sys::URL& WolframAlphaService::defaultEndpoint() {
    // Set once, on the first call; a key changed later has no effect. `value_or` evaluates its
    // argument in any case, so the fixed address must parse even when an endpoint is configured.
    static const sys::URL endpoint = ServiceKeys::shared().answerServiceEndpoint.value_or(
        *sys::URL::fromString("https://api.wolframalpha.com/v2/query"));
    return endpoint;
}

WolframAlphaService WolframAlphaService::query(std::string appId, std::string input,
                                               std::optional<std::string> format,
                                               std::optional<std::string> output,
                                               std::optional<std::string> includePodId,
                                               std::optional<std::string> podState,
                                               sys::URL endpoint) {
    WolframAlphaService target(std::move(endpoint));
    target.appId = std::move(appId);
    target.input = std::move(input);
    target.format = std::move(format);
    target.output = std::move(output);
    target.includePodId = std::move(includePodId);
    target.podState = std::move(podState);
    return target;
}

std::vector<sys::URLQueryItem> WolframAlphaService::urlParameters() const {
    std::vector<sys::URLQueryItem> parameters{{"appid", appId}, {"input", input}};
    const auto addPresent = [&](const char* name, const std::optional<std::string>& value) {
        // Only a missing value drops the parameter; an empty string is still added under its name.
        if (value) {
            parameters.push_back({name, *value});
        }
    };
    addPresent("format", format);
    addPresent("output", output);
    addPresent("includepodid", includePodId);
    addPresent("podstate", podState);
    return parameters;
}

std::shared_ptr<sys::net::RequestProvider>
WolframAlphaService::makeProvider(sys::Executor& callbackQueue,
                                  sys::net::RequestProvider::LogLine log) {
    sys::net::UrlSessionConfiguration configuration;
    configuration.timeoutIntervalForRequest = std::chrono::seconds(20);
    configuration.timeoutIntervalForResource = std::chrono::seconds(20);
    // The time-outs bound how long a reply may take, not how much it may bring, hence a separate
    // limit in bytes.
    configuration.maximumResponseBytes = maximumServiceReplyBytes;
    return std::make_shared<sys::net::RequestProvider>(std::move(configuration), callbackQueue,
                                                       std::move(log));
}

} // namespace velmora
