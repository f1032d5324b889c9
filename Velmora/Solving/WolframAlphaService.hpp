// The one request the app sends to the answer service: the result pods of a problem, or the
// step-by-step state of one pod.
#pragma once

#include "system/net/RequestProvider.hpp"
#include "system/net/RequestTarget.hpp"

#include <memory>
#include <optional>
#include <string>

namespace velmora {

class WolframAlphaService final : public sys::net::RequestTarget {
public:
    /// The query endpoint of the answer service's API (the whole base address).
    static const sys::URL& defaultEndpoint();

    /// The one case: "appid" and "input" always, then each of "format", "output",
    /// "includepodid" and "podstate" that has a value.
    static WolframAlphaService
    query(std::string appId, std::string input, std::optional<std::string> format,
          std::optional<std::string> output, std::optional<std::string> includePodId,
          std::optional<std::string> podState, sys::URL endpoint = defaultEndpoint());

    /// A provider with the settings of the answer service: request and resource time-outs of
    /// 20 s, completions on `callbackQueue`, log lines to `log` (which never see the app id).
    static std::shared_ptr<sys::net::RequestProvider>
    makeProvider(sys::Executor& callbackQueue, sys::net::RequestProvider::LogLine log = {});

    sys::URL baseURL() const override { return endpoint_; }
    std::string path() const override { return {}; }
    std::string method() const override { return "GET"; }
    std::vector<sys::URLQueryItem> urlParameters() const override;
    sys::net::HttpHeaders headers() const override { return {}; }

    std::string appId;
    std::string input;
    std::optional<std::string> format;
    std::optional<std::string> output;
    std::optional<std::string> includePodId;
    std::optional<std::string> podState;

private:
    explicit WolframAlphaService(sys::URL endpoint)
        : endpoint_(std::move(endpoint)) {}

    sys::URL endpoint_;
};

} // namespace velmora
