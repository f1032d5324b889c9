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
#include "tools/program_support/ProgramOptions.hpp"
#include "tools/program_support/WaitForStop.hpp"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <unistd.h>

int main(int argc, char** argv) {
    const auto options =
        tools::readProgramOptions(argc, argv, {"--port", "--config", "--creatives", "--seed"});
    if (!options) {
        return 2;
    }
    const std::string configFile = options->valueOr("--config", "");
    const std::filesystem::path creatives =
        options->valueOr("--creatives", tools::AdService::defaultCreativesFolder().string());
    const std::uint64_t seed = std::strtoull(options->valueOr("--seed", "1").c_str(), nullptr, 10);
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
                                 seed, options->port());
        std::cout << "Ad service listening on " << service.baseURL() << std::endl;
        tools::waitForStop(options->untilStdinCloses);
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
