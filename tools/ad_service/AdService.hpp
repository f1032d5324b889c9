// A local ad server for the ad SDK stand-ins: it decides fill per ad unit (fill rate, error rate
// and latency from its configuration, decisions drawn from a seeded generator so that a run
// repeats), serves the creatives, answers bid requests per bidder slot and counts impressions
// and clicks. It listens on 127.0.0.1.
//
// Ad requests (every parameter a query item):
//   GET  /v1/start?sdk=NAME                  {"started": true}
//   GET  /v1/ad?unit=U&format=F[&width=W&height=H&keywords=K&extra.KEY=VALUE…]
//        fill:    {"filled": true, "ad_id", "creative": "/creatives/NAME", "network",
//                  "creative_id", "revenue", "currency"}
//        no fill: {"filled": false, "error": {"code", "message"}}
//        unknown unit 404, missing or malformed items 400
//   GET  /creatives/NAME                     the creative's bytes
//   POST /v1/impression?unit=U&ad_id=A       counted per unit
//   POST /v1/click?unit=U&ad_id=A            counted per unit
//   GET  /v1/bid?slot=S&type=T               {"bid": true, "keyword", "price"} or {"bid": false}
//
// Tests steer it and read what it received under "/control/":
//   PUT  /control/units/U      the JSON body becomes unit U's entry (as in the configuration)
//   GET  /control/units/U      {"requests": [{query items}…], "impressions": N, "clicks": N}
//   GET  /control/requests     ["GET /v1/ad?…", …] every request in arrival order, this one last
#pragma once

#include <filesystem>
#include <httplib.h>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace tools {

class AdService {
public:
    struct Unit {
        std::string format;
        double fillRate = 1;
        int latencyMilliseconds = 0;
        double errorRate = 0;
        int errorCode = -1;
        std::string errorMessage = "Internal error";
        std::vector<std::string> creatives; // names in the creatives folder
        std::string network = "Velmora Test Network";
        std::string creativeID;
        double revenue = 0;
        std::string currency = "USD";
    };
    struct Bidder {
        double bidRate = 1;
        std::string keyword;
        double price = 0;
    };
    struct Configuration {
        std::map<std::string, Unit> units;
        std::map<std::string, Bidder> bidders;
    };
    // What one unit received.
    struct Received {
        std::vector<std::map<std::string, std::string>> requests;
        int impressions = 0;
        int clicks = 0;
    };

    // Reads a configuration ({"units": {ID: {…}}, "bidders": {SLOT: {…}}}); throws
    // std::runtime_error naming the fault, also a creative missing from `creativesFolder`.
    static Configuration parseConfiguration(const nlohmann::json& json,
                                            const std::filesystem::path& creativesFolder);
    static Unit parseUnit(const std::string& id, const nlohmann::json& json,
                          const std::filesystem::path& creativesFolder);
    // One unit per format that always fills with the committed creatives: "banner",
    // "leaderboard", "mrec", "interstitial", "rewarded", "app_open", "native".
    static nlohmann::json defaultConfiguration();
    // The creatives committed beside the service.
    static std::filesystem::path defaultCreativesFolder();

    // Port 0 lets the system choose.
    AdService(Configuration configuration, std::filesystem::path creativesFolder,
              std::uint64_t seed = 1, int port = 0);
    ~AdService();
    AdService(const AdService&) = delete;
    AdService& operator=(const AdService&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>"
    std::string baseURL() const;

    void setUnit(const std::string& id, Unit unit);
    Received received(const std::string& unit) const;
    std::vector<std::string> requestLog() const;

private:
    void serveAd(const httplib::Request& request, httplib::Response& response);
    void serveBid(const httplib::Request& request, httplib::Response& response);
    void serveEvent(const httplib::Request& request, httplib::Response& response, bool click);
    void serveCreative(const httplib::Request& request, httplib::Response& response);
    void serveControl();
    // True with probability `rate`, from the seeded generator (0 and 1 are exact).
    bool draw(double rate);

    httplib::Server server_;
    std::filesystem::path creativesFolder_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    Configuration configuration_;
    std::mt19937_64 random_;
    std::uint64_t servedAds_ = 0;
    std::map<std::string, Received> received_;
    std::vector<std::string> requestLog_;
};

} // namespace tools
