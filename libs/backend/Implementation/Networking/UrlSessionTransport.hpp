// The live HTTP exchange of the backend client: requests go out through a URL session.
#pragma once

#include "libs/backend/Implementation/Networking/HTTPTransport.hpp"
#include "system/net/UrlSession.hpp"

namespace kestrin {

// Sends through the session (which must outlive the transport); a URL error becomes a
// TransferError with the session's code. Every reply is an HTTP reply.
HTTPTransport urlSessionTransport(sys::net::UrlSession& session);

} // namespace kestrin
