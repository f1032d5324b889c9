/*
 * Serves the backend's calls over HTTP and keeps no user data itself: each handler reads or
 * changes the `BackendState`. A user call registered with `addCall` runs through `call`, which
 * checks the user header, the staff right and the body in that order, applies the route's change
 * and then answers with the setup response, so the reply already shows the change. The settings
 * documents, the staff device marks and the experiment lists have handlers of their own and answer
 * differently. The handlers hold `this` and the state by reference, so both must live as long as
 * the server can call them.
 */
#include "tools/services/BackendService.hpp"

#include "tools/services/DevelopmentKeys.hpp"

namespace tools {
namespace {

// Used for the routes as well as for the document addresses in the setup response, so the two stay
// in step.
constexpr const char* prefix = "/backend";

// `what` completes the sentence, so callers pass a noun phrase or a sample of the expected JSON.
ServiceReply badBody(const char* what) {
    return {400, BackendService::errorBody(1002, std::string("The body must be ") + what)};
}

/// The "version" text of `object`, if it has one.
std::optional<std::string> versionOf(const nlohmann::json& object) {
    // The kinds are checked before the read because the const `[]` of a JSON object must not be
    // used with a missing key. A version given as a number, such as 3, counts as none.
    if (!object.is_object() || !object.contains("version") || !object["version"].is_string()) {
        return std::nullopt;
    }
    return object["version"].get<std::string>();
}

} // namespace

BackendService::BackendService(BackendState& state, std::string staffSecret)
    : state_(state)
    , staffSecret_(std::move(staffSecret)) {}

nlohmann::json BackendService::errorBody(int code, const std::string& message) {
    return {{"error_code", code}, {"message", message}, {"dev_message", nullptr}};
}

bool BackendService::hasStaffSecret(const httplib::Request& request) const {
    return matchesKey(request.get_header_value("Vorbin-Secret"), staffSecret_);
}

// The secret is tried first; the state is asked about the device only when the secret does not
// match.
bool BackendService::isStaff(const httplib::Request& request) const {
    return hasStaffSecret(request) ||
           state_.isStaffDevice(request.get_header_value("Userdefaults-Id"));
}

ServiceReply BackendService::call(const httplib::Request& request, bool staffOnly,
                                  const Change& change) {
    // A missing header reads as an empty text, so a missing and an empty user key get the same
    // 400.
    const std::string userKey = request.get_header_value("Userdefaults-Id");
    if (userKey.empty()) {
        return {400, errorBody(1001, "The Userdefaults-Id header is missing")};
    }
    // Checked before the body is parsed, so a caller without the staff right gets 403 whatever the
    // body holds.
    if (staffOnly && !isStaff(request)) {
        return {403, errorBody(1004, "Staff only")};
    }
    // With exceptions off, malformed JSON comes back as a discarded value instead of throwing. An
    // empty body stands for an empty object, which lets calls without a body pass the check below.
    const auto body = request.body.empty() ? nlohmann::json::object()
                                           : nlohmann::json::parse(request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        return badBody("a JSON object");
    }
    if (change) {
        // A change returns a reply to refuse the call and nothing to let it go on to the setup
        // response.
        if (auto refused = change(userKey, body)) {
            return std::move(*refused);
        }
    }
    const auto lastHash = request.has_header("Last-Settings-Hash")
                              ? std::optional(request.get_header_value("Last-Settings-Hash"))
                              : std::nullopt;
    return {200, state_.setupResponse(userKey, lastHash,
                                      "https://" + request.get_header_value("Host") + prefix +
                                          "/settings",
                                      isStaff(request))};
}

void BackendService::addCall(httplib::Server& server, const std::string& method,
                             const std::string& path, bool staffOnly, Change change) {
    auto handler = [this, staffOnly, change = std::move(change)](const httplib::Request& request,
                                                                 httplib::Response& response) {
        replyJSON(response, call(request, staffOnly, change));
    };
    const std::string pattern = prefix + path;
    if (method == "GET") {
        server.Get(pattern, handler);
    } else if (method == "POST") {
        server.Post(pattern, handler);
    } else if (method == "PUT") {
        server.Put(pattern, handler);
    } else {
        // A method name other than the three above ends up here, so a new kind of call needs a
        // branch of its own.
        server.Delete(pattern, handler);
    }
}

void BackendService::serveDocument(const httplib::Request& request, httplib::Response& response) {
    // The route's pattern captures the name without its ".json" ending, which is how the state
    // names its documents.
    const auto document = state_.document(request.matches[1]);
    if (!document) {
        replyJSON(response, 404, errorBody(404, "No such settings document"));
        return;
    }
    // The hash covers both documents, so a change in one gives the other a new tag too. The quotes
    // belong to the ETag syntax.
    const std::string tag = "\"" + state_.settingsHash() + "\"";
    response.set_header("ETag", tag);
    // The header must equal the tag exactly; a list of tags or a weak "W/" tag gets the full
    // document with 200.
    if (request.get_header_value("If-None-Match") == tag) {
        response.status = 304;
        return;
    }
    replyJSON(response, 200, *document);
}

ServiceMount BackendService::mount(httplib::Server& server) {
    server.Get(std::string(prefix) + "/settings/(default|overrides)\\.json",
               [this](const httplib::Request& request, httplib::Response& response) {
                   serveDocument(request, response);
               });
    const auto markDevice = [this](bool staff) {
        return [this, staff](const httplib::Request& request, httplib::Response& response) {
            // Asks for the secret itself and not `isStaff`, so a device marked as staff cannot
            // mark or unmark devices.
            if (!hasStaffSecret(request)) {
                replyJSON(response, 403, errorBody(1004, "Staff only"));
                return;
            }
            state_.markStaffDevice(request.matches[1], staff);
            response.status = 204;
        };
    };
    // The pattern takes exactly one non-empty path segment as the device's key, which the handler
    // reads as `matches[1]`.
    server.Put(std::string(prefix) + staffDevicesPath + "/([^/]+)", markDevice(true));
    server.Delete(std::string(prefix) + staffDevicesPath + "/([^/]+)", markDevice(false));
    // An empty change makes this a plain read, though the first call of an unknown user still
    // creates that user in the state.
    addCall(server, "GET", "/v2/users/setup", false, {});
    addCall(
        server, "POST", "/v2/users/legal", false,
        [this](const std::string& user, const nlohmann::json& body) -> std::optional<ServiceReply> {
            // A missing member becomes null, which `versionOf` turns into no version, so it is
            // refused below like a malformed one.
            const auto privacy = versionOf(body.value("privacy_policy", nlohmann::json()));
            const auto terms = versionOf(body.value("terms_of_service", nlohmann::json()));
            // Both versions are checked before either is stored, so a refused body leaves the
            // user's record as it was.
            if (!privacy || !terms) {
                return badBody("{\"privacy_policy\": {\"version\"}, \"terms_of_service\": "
                               "{\"version\"}}");
            }
            state_.acknowledgePrivacy(user, privacy);
            state_.acceptTerms(user, terms);
            return std::nullopt;
        });
    const auto versionCall = [this](bool terms) {
        return [this, terms](const std::string& user,
                             const nlohmann::json& body) -> std::optional<ServiceReply> {
            const auto version = versionOf(body);
            if (!version) {
                return badBody("{\"version\"}");
            }
            terms ? state_.acceptTerms(user, version) : state_.acknowledgePrivacy(user, version);
            return std::nullopt;
        };
    };
    addCall(server, "POST", "/v2/users/terms_of_service", false, versionCall(true));
    addCall(server, "POST", "/v2/users/privacy_notice", false, versionCall(false));
    // Adapts a change that needs just the user's key and cannot be refused; the body is ignored.
    const auto staffChange = [](std::function<void(const std::string&)> change) {
        return [change = std::move(change)](const std::string& user,
                                            const nlohmann::json&) -> std::optional<ServiceReply> {
            change(user);
            return std::nullopt;
        };
    };
    // PUT makes the accepted version outdated, so the user is notified, while the DELETE below
    // forgets it, as if the user had never accepted.
    addCall(server, "PUT", "/v2/secret/terms_of_service", true,
            staffChange([this](const std::string& user) { state_.outdateTerms(user); }));
    addCall(server, "PUT", "/v2/secret/privacy_notice", true,
            staffChange([this](const std::string& user) { state_.outdatePrivacy(user); }));
    addCall(server, "DELETE", "/v2/secret/terms_of_service", true,
            staffChange([this](const std::string& user) { state_.acceptTerms(user, {}); }));
    addCall(server, "DELETE", "/v2/secret/privacy_notice", true,
            staffChange([this](const std::string& user) { state_.acknowledgePrivacy(user, {}); }));
    addCall(server, "PUT", "/v2/secret/exclude-from-segmentation", true,
            staffChange([this](const std::string& user) {
                state_.setExcludedFromSegmentation(user, true);
            }));
    addCall(server, "DELETE", "/v2/secret/exclude-from-segmentation", true,
            staffChange([this](const std::string& user) {
                state_.setExcludedFromSegmentation(user, false);
            }));
    // The setup response that follows creates the user anew, so the reply already carries a fresh
    // id and no acceptances.
    addCall(server, "DELETE", "/v2/secret/users", true,
            staffChange([this](const std::string& user) { state_.deleteUser(user); }));
    addCall(
        server, "PUT", "/v2/secret/experiments", true,
        [this](const std::string& user, const nlohmann::json& body) -> std::optional<ServiceReply> {
            std::map<std::string, int> segments;
            for (const auto& [name, index] : body.items()) {
                // Accepts whole numbers alone: {"colors": 1} passes, while 1.0 or "1" is refused.
                if (!index.is_number_integer()) {
                    return badBody("experiment names with segment indexes");
                }
                segments[name] = index.get<int>();
            }
            // The state checks the whole set before storing it, so one unknown name or index
            // leaves the earlier segments in force.
            if (!state_.forceSegments(user, segments)) {
                return ServiceReply{400, errorBody(1003, "No such experiment or segment")};
            }
            return std::nullopt;
        });
    for (const bool all : {false, true}) {
        server.Get(std::string(prefix) +
                       (all ? "/v2/secret/all-experiments" : "/v2/secret/experiments"),
                   [this, all](const httplib::Request& request, httplib::Response& response) {
                       // These two routes bypass `call`, so the secret alone is enough here and no
                       // user key is needed or created.
                       if (!isStaff(request)) {
                           replyJSON(response, 403, errorBody(1004, "Staff only"));
                           return;
                       }
                       replyJSON(response, 200, state_.experiments(all));
                   });
    }
    // The callback uses the HTTP status as the error code too, so a 404 reads as 404 / 404 in the
    // backend's error format.
    return {"backend", prefix, prefix,
            [](int status, const std::string& message, httplib::Response& response) {
                replyJSON(response, status, errorBody(status, message));
            }};
}

} // namespace tools
