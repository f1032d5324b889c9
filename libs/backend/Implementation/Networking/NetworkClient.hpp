// The backend client's network operations: sending a backend request with its standard
// headers and judging the reply, and downloading a settings document.
#pragma once

#include "libs/backend/Implementation/Networking/Environment.hpp"
#include "libs/backend/Implementation/Networking/HTTPTransport.hpp"
#include "libs/backend/Interface/HTTPRequest.hpp"
#include "system/foundation/Decoder.hpp"

#include <functional>
#include <map>
#include <string>

namespace kestrin {

struct NetworkClient {
    // The settings document at the URL, a JSON object kept exactly as it was read.
    std::function<sys::Task<sys::JSONNode>(const std::string& url)> _downloadSettings;
    // The reply body of a successful backend call.
    std::function<sys::Task<sys::Data>(const std::string& path, HTTPRequest::Method method,
                                       const std::map<std::string, std::string>& queryParameters,
                                       const tamblin::JSONValue::Object& bodyParameters,
                                       const std::map<std::string, std::string>& additionalHeaders)>
        _request;
};

// Builds the request on the environment's base URL (which must be https) with the standard
// headers, the extra headers, the query and the JSON body, sends it and gives back the body of
// a reply below 300. Every failure is a KestrinError.
sys::Task<sys::Data> sendBackendRequest(std::string path, HTTPRequest::Method method,
                                        std::map<std::string, std::string> queryParameters,
                                        tamblin::JSONValue::Object bodyParameters,
                                        std::map<std::string, std::string> additionalHeaders,
                                        Environment environment, HTTPTransport transport);

// Sends a finished request: the body of a reply below 300; networkRequestFailed for a failed
// transfer or a reply that is not HTTP; serverErrorResponse or invalidErrorResponseType for a
// status of 300 or more.
sys::Task<sys::Data> executeKestrinRequest(URLRequest request, HTTPTransport transport);

} // namespace kestrin
