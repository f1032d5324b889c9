// The local ad server as a program, for the app's demo run and the ad SDKs' tests:
//
//   ad-service [--port N] [--config FILE] [--creatives DIR] [--seed N] [--until-stdin-closes]
//
// FILE is the JSON configuration of AdService; creatives are looked up in DIR, by default the
// folder of creatives committed beside this program. Without --config every format has one unit
// that always fills with the committed creatives ("banner", "leaderboard", "mrec", "interstitial",
// "rewarded", "app_open", "native"). A creative that is missing stops the program at start, naming
// it. It prints "Ad service listening on http://127.0.0.1:<port>" and runs until SIGINT or SIGTERM,
// or, with --until-stdin-closes, until its standard input ends.
#include "tools/ad_service/AdService.hpp"
#include "tools/program_support/WaitForStop.hpp"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <unistd.h>

int main(int argc, char** argv) {
    int port = 0;
    std::uint64_t seed = 1;
    std::string configFile;
    std::filesystem::path creatives = tools::AdService::defaultCreativesFolder();
    bool untilStdinCloses = false;
    for (int i = 1; i < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--until-stdin-closes") {
            untilStdinCloses = true;
            --i;
            continue;
        }
        if (i + 1 >= argc) {
            std::cerr << "Option " << option << " needs a value\n";
            return 2;
        }
        const std::string value = argv[i + 1];
        if (option == "--port") {
            port = std::atoi(value.c_str());
        } else if (option == "--config") {
            configFile = value;
        } else if (option == "--creatives") {
            creatives = value;
        } else if (option == "--seed") {
            seed = std::strtoull(value.c_str(), nullptr, 10);
        } else {
            std::cerr << "Unknown option " << option << "\n";
            return 2;
        }
    }
    try {
        nlohmann::json json = tools::AdService::defaultConfiguration();
        if (!configFile.empty()) {
            std::ifstream file(configFile);
            if (!file) {
                throw std::runtime_error("Cannot read " + configFile);
            }
            json = nlohmann::json::parse(file);
        }
        tools::AdService service(tools::AdService::parseConfiguration(json, creatives), creatives,
                                 seed, port);
        std::cout << "Ad service listening on " << service.baseURL() << std::endl;
        tools::waitForStop(untilStdinCloses);
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
