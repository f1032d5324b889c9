// Why downloaded bytes did not become content.
#pragma once

#include <exception>
#include <string>

namespace tamblin {

class RemoteContentError : public std::exception {
public:
    enum class Code {
        nilContentFromData,     // the bytes could not be turned into the requested type
        unacceptableStatusCode, // the server answered with a status outside 200-299
    };

    static RemoteContentError nilContentFromData();
    static RemoteContentError unacceptableStatusCode(int statusCode);

    Code code() const noexcept { return code_; }
    // The HTTP status of an unacceptable reply; 0 otherwise.
    int statusCode() const noexcept { return statusCode_; }
    const char* what() const noexcept override { return description_.c_str(); }

    // Errors of one code are equal (the status is not compared).
    friend bool operator==(const RemoteContentError& a, const RemoteContentError& b) {
        return a.code_ == b.code_;
    }

private:
    RemoteContentError(Code code, int statusCode, std::string description);

    Code code_;
    int statusCode_;
    std::string description_;
};

} // namespace tamblin
