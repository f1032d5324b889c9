// The maker's backend ("/backend"): the setup call, the settings documents, the legal
// acceptance and the staff calls, over a `BackendState`. Every call names its user by the
// "Userdefaults-Id" header the backend client sends with every request; staff calls
// ("/v2/secret/…") need the "Vorbin-Secret" header with the development staff secret, or a
// "Userdefaults-Id" of a device marked as staff. Those who run the services mark one with
// "PUT /backend/control/staff-devices/<user-defaults id>" and unmark it with "DELETE" there
// (204, with the staff secret in "Vorbin-Secret", else 403 / 1004). Errors
// are the backend's error body {"error_code", "message", "dev_message"}:
//   400 / 1001  no "Userdefaults-Id" header
//   400 / 1002  a body that is not the call's JSON object
//   400 / 1003  an experiment or segment that does not exist
//   403 / 1004  a staff call without the staff secret
//   404 / 404   no such path; 413 / 413 a body over 16 MiB
// The settings documents ("/backend/settings/default.json", "/backend/settings/overrides.json")
// carry the settings hash as their ETag and answer 304 to a request whose "If-None-Match"
// names it.
#pragma once

#include "tools/services/BackendState.hpp"
#include "tools/services/ServiceMount.hpp"

namespace tools {

class BackendService {
public:
    BackendService(BackendState& state, std::string staffSecret);

    ServiceMount mount(httplib::Server& server);

    static nlohmann::json errorBody(int code, const std::string& message);

    /// Under the backend's base URL: where staff devices are marked.
    static constexpr const char* staffDevicesPath = "/control/staff-devices";

private:
    /// The reply to a call of a user: runs `change` on the state (when given) and answers the
    /// user's setup response.
    using Change = std::function<std::optional<ServiceReply>(const std::string& userKey,
                                                             const nlohmann::json& body)>;
    void addCall(httplib::Server& server, const std::string& method, const std::string& path,
                 bool staffOnly, Change change);
    ServiceReply call(const httplib::Request& request, bool staffOnly, const Change& change);
    void serveDocument(const httplib::Request& request, httplib::Response& response);
    bool hasStaffSecret(const httplib::Request& request) const;
    /// The staff secret, or a device marked as staff.
    bool isStaff(const httplib::Request& request) const;

    BackendState& state_;
    std::string staffSecret_;
};

} // namespace tools
