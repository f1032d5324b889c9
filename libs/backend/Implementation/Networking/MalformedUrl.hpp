// A base or request URL that a backend request cannot be built on.
#pragma once

#include <stdexcept>
#include <string>

namespace kestrin {

class MalformedUrl : public std::runtime_error {
public:
    enum class Kind { notHTTPS, failedToExtractComponents };

    MalformedUrl(Kind kind, const std::string& url)
        : std::runtime_error(kind == Kind::notHTTPS
                                 ? url + " is not a valid https URL"
                                 : "It was not possible to extract the URL components from: " + url)
        , kind_(kind)
        , url_(url) {}

    Kind kind() const { return kind_; }
    const std::string& url() const { return url_; }

private:
    Kind kind_;
    std::string url_;
};

} // namespace kestrin
