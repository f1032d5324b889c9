// The HTTP exchange under the backend client: one finished request in, the reply's status and
// body out. The live client sends through the platform's URL session; tests script it.
#pragma once

#include "system/foundation/Data.hpp"
#include "system/runtime/Task.hpp"

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kestrin {

struct URLRequest {
    std::string url;                                          // absolute URL text
    std::string method = "get";                               // the URL session upper-cases it
    std::vector<std::pair<std::string, std::string>> headers; // in the order they were added
    std::optional<sys::Data> body;
    std::chrono::seconds timeout{60};

    // Adds a value; a name already present (compared without case) gets ", value" appended.
    void addValue(const std::string& value, const std::string& name);
    std::optional<std::string> value(const std::string& name) const;
    std::string description() const { return url; }
};

struct HTTPResponse {
    std::optional<int> statusCode; // none: the reply was not an HTTP reply
    sys::Data body;
};

// The transfer itself failed (no connection, time-out, cancelled).
class TransferError : public std::runtime_error {
public:
    TransferError(long code, const std::string& debugDescription)
        : std::runtime_error(debugDescription)
        , code_(code) {}
    long code() const { return code_; }

private:
    long code_;
};

// Throws TransferError when the transfer fails.
using HTTPTransport = std::function<sys::Task<HTTPResponse>(URLRequest)>;

} // namespace kestrin
