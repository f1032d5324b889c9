/*
 * Builds the whole text of an error once, in the constructor, from a fixed name and sentence for
 * its code, the URL and the optional detail. what() then only returns a pointer into that stored
 * text, which stays valid as long as the error is neither destroyed nor assigned to.
 */
#include "system/net/UrlError.hpp"

namespace sys::net {
namespace {

struct CodeText {
    const char* name;
    const char* meaning;
};

// Without a default case, compilers can warn when a new code has no text yet. A value outside the
// list ends at the same last return as "unknown".
CodeText textOf(UrlError::Code code) {
    switch (code) {
    case UrlError::Code::cancelled:
        return {"cancelled", "The request was cancelled."};
    case UrlError::Code::badURL:
        return {"badURL", "The URL is not valid."};
    case UrlError::Code::timedOut:
        return {"timedOut", "The request timed out."};
    case UrlError::Code::unsupportedURL:
        return {"unsupportedURL", "The URL's scheme is not supported."};
    case UrlError::Code::cannotFindHost:
        return {"cannotFindHost", "The host could not be found."};
    case UrlError::Code::cannotConnectToHost:
        return {"cannotConnectToHost", "Could not connect to the server."};
    case UrlError::Code::networkConnectionLost:
        return {"networkConnectionLost", "The network connection was lost."};
    case UrlError::Code::notConnectedToInternet:
        return {"notConnectedToInternet", "The Internet connection appears to be offline."};
    case UrlError::Code::httpTooManyRedirects:
        return {"httpTooManyRedirects", "The request was redirected too many times."};
    case UrlError::Code::cannotDecodeContentData:
        return {"cannotDecodeContentData", "The reply's content coding could not be decoded."};
    case UrlError::Code::badServerResponse:
        return {"badServerResponse", "The server's reply could not be read."};
    case UrlError::Code::dataLengthExceedsMaximum:
        return {"dataLengthExceedsMaximum", "The reply is larger than allowed."};
    case UrlError::Code::secureConnectionFailed:
        return {"secureConnectionFailed", "A secure connection could not be made."};
    case UrlError::Code::unknown:
        break;
    }
    return {"unknown", "The request failed."};
}

} // namespace

// The URL and the detail go into the text unchanged, and from there into logs.
UrlError::UrlError(Code code, std::string url, std::string detail)
    : code_(code)
    , url_(std::move(url)) {
    const CodeText text = textOf(code);
    // errorCode() reads code_, which the initialiser list has already set.
    description_ = std::string("UrlError(") + text.name + ", " + std::to_string(errorCode()) +
                   "): " + text.meaning + " (" + url_ + ")";
    if (!detail.empty()) {
        description_ += ": " + detail;
    }
}

} // namespace sys::net
