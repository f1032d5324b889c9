/*
 * Builds the two kinds of download error through named factories, which set code, status and
 * message together because the constructor is private.
 */
#include "libs/foundation/RemoteContentError.hpp"

namespace tamblin {

RemoteContentError::RemoteContentError(Code code, int statusCode, std::string description)
    : code_(code)
    , statusCode_(statusCode)
    , description_(std::move(description)) {}

RemoteContentError RemoteContentError::nilContentFromData() {
    return RemoteContentError(Code::nilContentFromData, 0,
                              "RemoteContentError.nilContentFromData: the downloaded bytes are "
                              "not content of the requested type");
}

RemoteContentError RemoteContentError::unacceptableStatusCode(int statusCode) {
    // The status goes into both the field and the message, so 404 gives a text ending in "the
    // server answered 404".
    return RemoteContentError(Code::unacceptableStatusCode, statusCode,
                              "RemoteContentError.unacceptableStatusCode: the server answered " +
                                  std::to_string(statusCode));
}

} // namespace tamblin
