// Tells the product's server which problem text is about to go to the answer service, so that
// the server can count queries.
#pragma once

#include "system/foundation/URL.hpp"
#include "system/runtime/Executor.hpp"

#include <string>

namespace velmora {

class EquationsToOurServerSender {
public:
    /// "/api/stat" on the product's web host.
    static sys::URL defaultEndpoint();

    /// Posts {"appType": "paid", "beforeWolfram": query} through the shared session and drops
    /// the reply, whatever it is, on the main queue. Reports nothing.
    static void send(const std::string& query);
    /// The same to `endpoint`, dropping the reply on `replyQueue` (which must outlive it).
    static void send(const std::string& query, const sys::URL& endpoint, sys::Executor& replyQueue);
};

} // namespace velmora
