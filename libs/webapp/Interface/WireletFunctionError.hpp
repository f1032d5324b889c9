// An error of a native function whose message goes back to the web app as the text of the
// error answer; any other error reaches the web app as a generic one.
#pragma once

#include <stdexcept>
#include <string>

namespace wirelet {

class WireletFunctionError : public std::runtime_error {
public:
    explicit WireletFunctionError(const std::string& message)
        : std::runtime_error(message) {}

    std::string message() const { return what(); }
};

} // namespace wirelet
