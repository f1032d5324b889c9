// The staff requests of the experiments tools. Each decodes the setup response the backend
// answers and drops it.
#pragma once

#include "libs/backend/Interface/Kestrin.hpp"

#include <cstdint>
#include <map>
#include <string>

namespace kestrin {

// PUT "/v2/secret/experiments" with experiment name → segment index (no body when empty).
template <class AppSettings>
sys::Task<void> forceExperimentSegments(Kestrin<AppSettings> kestrin,
                                        std::map<std::string, std::int64_t> segments) {
    tamblin::JSONValue::Object body;
    for (const auto& [name, index] : segments) {
        body[name] = tamblin::JSONValue::int_(index);
    }
    co_await kestrin.template request<SetupResponse<AppSettings>>(
        "/v2/secret/experiments", HTTPRequest::Method::put, {}, std::move(body));
}

// PUT "/v2/secret/exclude-from-segmentation".
template <class AppSettings>
sys::Task<void> excludeFromSegmentation(Kestrin<AppSettings> kestrin) {
    co_await kestrin.template request<SetupResponse<AppSettings>>(
        "/v2/secret/exclude-from-segmentation", HTTPRequest::Method::put);
}

// DELETE "/v2/secret/exclude-from-segmentation".
template <class AppSettings>
sys::Task<void> includeInSegmentation(Kestrin<AppSettings> kestrin) {
    co_await kestrin.template request<SetupResponse<AppSettings>>(
        "/v2/secret/exclude-from-segmentation", HTTPRequest::Method::delete_);
}

} // namespace kestrin
