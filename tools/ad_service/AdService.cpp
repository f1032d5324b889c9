#include "tools/ad_service/AdService.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <type_traits>

namespace tools {
namespace {

void answerJSON(httplib::Response& response, int status, const nlohmann::json& body) {
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

void answerError(httplib::Response& response, int status, const std::string& message) {
    answerJSON(response, status, {{"error", message}});
}

// from_chars stops at the first character it cannot use, so the end pointer must reach the end of
// the text: "320" passes, "12px" does not. "-5" parses but fails on its sign, a number too large
// for int fails with an error code, and so does the empty text of an absent parameter.
bool isWholeNumber(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= 0;
}

// The member `key` of a unit or a slot when it has the kind of T, `fallback` when it is absent;
// a member of another kind is refused under the unit's or slot's name.
template <class T>
T member(const nlohmann::json& json, const char* key, T fallback, const std::string& id) {
    // Without this check find would return end() for a string or an array, and a malformed entry
    // would pass as one made wholly of defaults.
    if (!json.is_object()) {
        throw std::runtime_error("Unit or slot " + id + " is not an object");
    }
    const auto found = json.find(key);
    if (found == json.end()) {
        return fallback;
    }
    bool fits = false;
    // T is deduced from the fallback, so the literal at the call picks the check: 0 asks for an
    // integer and refuses 1.5, while 0.0 accepts 1 as well as 1.5.
    if constexpr (std::is_same_v<T, std::string>) {
        fits = found->is_string();
    } else if constexpr (std::is_integral_v<T>) {
        fits = found->is_number_integer();
    } else if constexpr (std::is_floating_point_v<T>) {
        fits = found->is_number();
    } else {
        // An empty array passes, since all_of holds for it; serveAd then gives such a unit no
        // fill.
        fits = found->is_array() && std::all_of(found->begin(), found->end(),
                                                [](const auto& e) { return e.is_string(); });
    }
    if (!fits) {
        throw std::runtime_error("Unit or slot " + id + ": " + key + " is of the wrong kind");
    }
    return found->template get<T>();
}

double rate(const nlohmann::json& json, const char* key, double fallback, const std::string& id) {
    const double value = member(json, key, fallback, id);
    if (value < 0 || value > 1) {
        throw std::runtime_error("Unit or slot " + id + ": " + key + " must lie in 0…1");
    }
    return value;
}

// A repeated key keeps its last value: tag=a&tag=b ends as tag=b.
std::map<std::string, std::string> queryItems(const httplib::Request& request) {
    std::map<std::string, std::string> items;
    for (const auto& [key, value] : request.params) {
        items[key] = value;
    }
    return items;
}

} // namespace

// Returns a complete Unit or throws, and touches no state of the service, so a caller can parse
// first and store afterwards. Passing a field of the fresh Unit as the fallback keeps that default
// in one place, the struct.
AdService::Unit AdService::parseUnit(const std::string& id, const nlohmann::json& json,
                                     const std::filesystem::path& creativesFolder) {
    if (!json.is_object()) {
        throw std::runtime_error("Unit " + id + " is not an object");
    }
    Unit unit;
    unit.format = member(json, "format", std::string("banner"), id);
    unit.fillRate = rate(json, "fill_rate", 1, id);
    unit.latencyMilliseconds = member(json, "latency_ms", 0, id);
    unit.errorRate = rate(json, "error_rate", 0, id);
    unit.errorCode = member(json, "error_code", -1, id);
    unit.errorMessage = member(json, "error_message", unit.errorMessage, id);
    unit.network = member(json, "network", unit.network, id);
    unit.creativeID = member(json, "creative_id", id + "-creative", id);
    unit.revenue = member(json, "revenue", 0.0, id);
    unit.currency = member(json, "currency", unit.currency, id);
    unit.creatives = member(json, "creatives", std::vector<std::string>{}, id);
    if (unit.latencyMilliseconds < 0) {
        throw std::runtime_error("Unit " + id + ": latency_ms must not be negative");
    }
    for (const std::string& name : unit.creatives) {
        const std::filesystem::path file = creativesFolder / name;
        // A creative must be a plain file name in the folder: the creatives route matches a single
        // path segment, so a name with a slash could not be fetched. Checking here reports a wrong
        // name before the unit is used, not at its first download.
        if (name.find('/') != std::string::npos || name.starts_with(".") ||
            !std::filesystem::is_regular_file(file)) {
            throw std::runtime_error("Unit " + id + ": creative file missing: " + file.string());
        }
    }
    return unit;
}

AdService::Configuration
AdService::parseConfiguration(const nlohmann::json& json,
                              const std::filesystem::path& creativesFolder) {
    // Tested first because value() on anything but an object throws the JSON library's own
    // exception, which is not a std::runtime_error.
    if (!json.is_object()) {
        throw std::runtime_error("The ad server's configuration is not an object");
    }
    Configuration configuration;
    const nlohmann::json units = json.value("units", nlohmann::json::object());
    const nlohmann::json bidders = json.value("bidders", nlohmann::json::object());
    if (!units.is_object() || !bidders.is_object()) {
        throw std::runtime_error("The ad server's units and bidders are not objects");
    }
    for (const auto& [id, entry] : units.items()) {
        configuration.units[id] = parseUnit(id, entry, creativesFolder);
    }
    for (const auto& [slot, entry] : bidders.items()) {
        Bidder bidder;
        bidder.bidRate = rate(entry, "bid_rate", 1, slot);
        bidder.keyword = member(entry, "keyword", std::string(), slot);
        bidder.price = member(entry, "price", 0.0, slot);
        configuration.bidders[slot] = bidder;
    }
    return configuration;
}

// A failed bind throws before the thread exists, so nothing is left to join. Once the constructor
// returns, port_ is final and requests are answered.
AdService::AdService(Configuration configuration, std::filesystem::path creativesFolder,
                     std::uint64_t seed, int port)
    : creativesFolder_(std::move(creativesFolder))
    , configuration_(std::move(configuration))
    , random_(seed) {
    server_.set_keep_alive_max_count(1); // stopping never waits on an idle connection
    // Logged as it arrives, before any answer: a client that has its answer finds its request
    // in the log, and a later request comes after it.
    server_.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
        std::string line = request.method + " " + request.path;
        if (!request.params.empty()) {
            // The parameters are already decoded and sorted by key, so the logged query can differ
            // from the one sent: /v1/ad?unit=u&format=banner is logged as GET
            // /v1/ad?format=banner&unit=u.
            std::string query;
            for (const auto& [key, value] : request.params) {
                query += (query.empty() ? "?" : "&") + key + "=" + value;
            }
            line += query;
        }
        const std::lock_guard lock(mutex_);
        requestLog_.push_back(std::move(line));
        // Unhandled lets the request go on to its route, whose handler can take the mutex again
        // because the lock ends with this return.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server_.Get("/v1/start", [](const httplib::Request&, httplib::Response& response) {
        answerJSON(response, 200, {{"started", true}});
    });
    server_.Get("/v1/ad", [this](const httplib::Request& request, httplib::Response& response) {
        serveAd(request, response);
    });
    server_.Get("/v1/bid", [this](const httplib::Request& request, httplib::Response& response) {
        serveBid(request, response);
    });
    server_.Post("/v1/impression",
                 [this](const httplib::Request& request, httplib::Response& response) {
                     serveEvent(request, response, false);
                 });
    server_.Post("/v1/click", [this](const httplib::Request& request, httplib::Response& response) {
        serveEvent(request, response, true);
    });
    server_.Get(R"(/creatives/([^/]+))",
                [this](const httplib::Request& request, httplib::Response& response) {
                    serveCreative(request, response);
                });
    serveControl();
    // bind_to_any_port returns the chosen port or a negative value, bind_to_port just a bool; both
    // become one form, with -1 for failure.
    port_ = port == 0 ? server_.bind_to_any_port("127.0.0.1")
                      : (server_.bind_to_port("127.0.0.1", port) ? port : -1);
    if (port_ <= 0) {
        throw std::runtime_error("AdService: could not bind 127.0.0.1");
    }
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1)); // the server thread starting
    }
}

AdService::~AdService() {
    // stop() makes listen_after_bind return and so ends the thread. The join has to come before
    // the members used by the handlers are destroyed, and destroying a thread that is still
    // joinable would terminate the program.
    server_.stop();
    thread_.join();
}

std::string AdService::baseURL() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

// Adds the unit or replaces its whole entry; nothing is merged. What the unit has received so far
// stays counted.
void AdService::setUnit(const std::string& id, Unit unit) {
    const std::lock_guard lock(mutex_);
    configuration_.units[id] = std::move(unit);
}

// Hands out a copy that can be read after the lock is released. A unit that received nothing gives
// an empty list and zeros, which is also what its control route then answers.
AdService::Received AdService::received(const std::string& unit) const {
    const std::lock_guard lock(mutex_);
    const auto found = received_.find(unit);
    return found == received_.end() ? Received{} : found->second;
}

std::vector<std::string> AdService::requestLog() const {
    const std::lock_guard lock(mutex_);
    return requestLog_;
}

// The caller must hold mutex_, since drawing changes random_. Rates at or beyond 0 and 1 take no
// number from the generator, so units with fixed outcomes do not shift the sequence for others.
// With rate 0.25, a drawn 0.1 gives true and a drawn 0.25 gives false.
bool AdService::draw(double rate) {
    if (rate <= 0) {
        return false;
    }
    if (rate >= 1) {
        return true;
    }
    return std::uniform_real_distribution<double>(0, 1)(random_) < rate;
}

// Checks the query, decides the outcome under the lock, then waits and answers outside it.
// Requests refused with 400 or 404 are in the request log but not among the unit's received
// requests. An error or no fill still has status 200; the body tells them apart.
void AdService::serveAd(const httplib::Request& request, httplib::Response& response) {
    const std::string unitID = request.get_param_value("unit");
    const std::string format = request.get_param_value("format");
    for (const char* size : {"width", "height"}) {
        if (request.has_param(size) && !isWholeNumber(request.get_param_value(size))) {
            return answerError(response, 400, std::string("malformed ") + size);
        }
    }
    if (unitID.empty() || format.empty()) {
        return answerError(response, 400, "unit and format are required");
    }
    Unit unit;
    nlohmann::json answer;
    {
        const std::lock_guard lock(mutex_);
        const auto found = configuration_.units.find(unitID);
        if (found == configuration_.units.end()) {
            return answerError(response, 404, "unknown ad unit " + unitID);
        }
        unit = found->second;
        // Recorded before the outcome is drawn, so requests that end in an error or no fill are
        // kept too.
        received_[unitID].requests.push_back(queryItems(request));
        // The order of the draws is part of what a seed repeats. With error_rate 0.1 and fill_rate
        // 0.5, a unit with creatives takes one number when it errs and two otherwise.
        if (draw(unit.errorRate)) {
            answer = {{"filled", false},
                      {"error", {{"code", unit.errorCode}, {"message", unit.errorMessage}}}};
        } else if (unit.creatives.empty() || !draw(unit.fillRate)) {
            answer = {{"filled", false}, {"error", {{"code", 204}, {"message", "No fill"}}}};
        } else {
            // servedAds_ counts the fills of all units together and is read here before it goes
            // up. With 4 ads served and 3 creatives, 4 % 3 = 1 picks the second creative, and the
            // ad's id ends in -5. The empty check above keeps the divisor from being zero.
            const std::string& creative = unit.creatives[servedAds_ % unit.creatives.size()];
            answer = {{"filled", true},
                      {"ad_id", unitID + "-" + std::to_string(++servedAds_)},
                      {"creative", "/creatives/" + creative},
                      {"network", unit.network},
                      {"creative_id", unit.creativeID},
                      {"revenue", unit.revenue},
                      {"currency", unit.currency}};
        }
    }
    // Sleeping with the lock held would stall other requests, as each takes mutex_ to be logged.
    // The unit was copied for this reason: setUnit may replace the entry meanwhile.
    if (unit.latencyMilliseconds > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(unit.latencyMilliseconds));
    }
    answerJSON(response, 200, answer);
}

// Shares the generator with the ad requests, so a slot whose bid rate lies between 0 and 1 shifts
// the fill decisions that follow.
void AdService::serveBid(const httplib::Request& request, httplib::Response& response) {
    const std::string slot = request.get_param_value("slot");
    if (slot.empty() || !isWholeNumber(request.get_param_value("type"))) {
        return answerError(response, 400, "slot and a numeric type are required");
    }
    const std::lock_guard lock(mutex_);
    const auto found = configuration_.bidders.find(slot);
    if (found == configuration_.bidders.end()) {
        return answerError(response, 404, "unknown bidder slot " + slot);
    }
    if (!draw(found->second.bidRate)) {
        return answerJSON(response, 200, {{"bid", false}});
    }
    answerJSON(response, 200,
               {{"bid", true}, {"keyword", found->second.keyword}, {"price", found->second.price}});
}

// Counts events, not ads: ad_id must be present, but two impressions with the same one count
// twice. The unit must be configured, though it need not have served an ad before.
void AdService::serveEvent(const httplib::Request& request, httplib::Response& response,
                           bool click) {
    const std::string unitID = request.get_param_value("unit");
    if (unitID.empty() || request.get_param_value("ad_id").empty()) {
        return answerError(response, 400, "unit and ad_id are required");
    }
    const std::lock_guard lock(mutex_);
    if (!configuration_.units.contains(unitID)) {
        return answerError(response, 404, "unknown ad unit " + unitID);
    }
    Received& received = received_[unitID];
    ++(click ? received.clicks : received.impressions);
    answerJSON(response, 200, {{"counted", true}});
}

// Serves a file only while some unit lists its name, so a file that merely lies in the folder gets
// 404, and changing a unit changes what can be fetched.
void AdService::serveCreative(const httplib::Request& request, httplib::Response& response) {
    const std::string name = request.matches[1];
    bool known = false;
    {
        const std::lock_guard lock(mutex_);
        for (const auto& [id, unit] : configuration_.units) {
            known = known || std::find(unit.creatives.begin(), unit.creatives.end(), name) !=
                                 unit.creatives.end();
        }
    }
    std::ifstream file(creativesFolder_ / name, std::ios::binary);
    // A listed file may have gone since parseUnit checked it; it gets the same 404 as an unlisted
    // name.
    if (!known || !file) {
        return answerError(response, 404, "unknown creative " + name);
    }
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    response.set_content(bytes, name.ends_with(".png") ? "image/png" : "image/jpeg");
}

void AdService::serveControl() {
    server_.Put(R"(/control/units/([^/]+))", [this](const httplib::Request& request,
                                                    httplib::Response& response) {
        const std::string id = request.matches[1];
        try {
            // Parsing ends before setUnit starts, so a refused body leaves the unit as it was. The
            // catch takes std::exception because malformed JSON throws the library's own type.
            setUnit(id, parseUnit(id, nlohmann::json::parse(request.body), creativesFolder_));
        } catch (const std::exception& error) {
            return answerError(response, 400, error.what());
        }
        answerJSON(response, 200, {{"unit", id}});
    });
    server_.Get(R"(/control/units/([^/]+))", [this](const httplib::Request& request,
                                                    httplib::Response& response) {
        const Received got = received(request.matches[1]);
        answerJSON(
            response, 200,
            {{"requests", got.requests}, {"impressions", got.impressions}, {"clicks", got.clicks}});
    });
    server_.Get("/control/requests", [this](const httplib::Request&, httplib::Response& response) {
        answerJSON(response, 200, requestLog());
    });
}

nlohmann::json AdService::defaultConfiguration() {
    // With no fill_rate or error_rate, parseUnit's defaults of 1 and 0 apply and the unit fills
    // each time. The braces around creative make an array of one string, as parseUnit demands.
    const auto unit = [](const char* format, const char* creative) {
        return nlohmann::json{
            {"format", format}, {"creatives", {creative}}, {"revenue", 0.002}, {"currency", "USD"}};
    };
    // Without a "bidders" section parseConfiguration yields no slots, so a bid request gets 404
    // under this configuration.
    return {{"units",
             {{"banner", unit("banner", "banner-320x50.png")},
              {"leaderboard", unit("banner", "leaderboard-728x90.png")},
              {"mrec", unit("mrec", "mrec-300x250.jpg")},
              {"interstitial", unit("interstitial", "fullscreen-320x480.jpg")},
              {"rewarded", unit("rewarded", "fullscreen-320x480.jpg")},
              {"app_open", unit("app_open", "fullscreen-320x480.jpg")},
              {"native", unit("native", "mrec-300x250.jpg")},
              // The units the shipped platform configuration names, so the app's own launch
              // against the local services fills its ads.
              {"IPHONE_BANNER_UNIT_ID", unit("banner", "banner-320x50.png")},
              {"IPAD_BANNER_UNIT_ID", unit("banner", "leaderboard-728x90.png")},
              {"IPHONE_INTERSTITIAL_UNIT_ID", unit("interstitial", "fullscreen-320x480.jpg")},
              {"IPAD_INTERSTITIAL_UNIT_ID", unit("interstitial", "fullscreen-320x480.jpg")},
              {"IPHONE_REWARDED_UNIT_ID", unit("rewarded", "fullscreen-320x480.jpg")},
              {"IPAD_REWARDED_UNIT_ID", unit("rewarded", "fullscreen-320x480.jpg")},
              {"IPHONE_APP_OPEN_UNIT_ID", unit("app_open", "fullscreen-320x480.jpg")},
              {"IPAD_APP_OPEN_UNIT_ID", unit("app_open", "fullscreen-320x480.jpg")},
              {"IPHONE_NATIVE_UNIT_ID", unit("native", "mrec-300x250.jpg")},
              {"IPAD_NATIVE_UNIT_ID", unit("native", "mrec-300x250.jpg")}}}};
}

std::filesystem::path AdService::defaultCreativesFolder() {
    return AD_SERVICE_DEFAULT_CREATIVES;
}

} // namespace tools
