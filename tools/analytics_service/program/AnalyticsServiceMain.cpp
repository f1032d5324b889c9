// The local analytics service as a program, for the app's demo run and the tests:
//
//   analytics-service [--port N] [--events-file FILE] [--until-stdin-closes]
//
// The signing key comes from the setting VESKO_WICKET_KEY (an environment variable), so that it
// shows in no command line. Each kept event is appended to the events file as one JSON line when
// the program ends. It runs until SIGINT or SIGTERM, or, with --until-stdin-closes, until its
// standard input ends (so that a test that started it cannot leave it behind).
#include "tools/analytics_service/AnalyticsService.hpp"
#include "tools/program_support/ProgramOptions.hpp"
#include "tools/program_support/WaitForStop.hpp"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <unistd.h>

int main(int argc, char** argv) {
    const auto options = tools::readProgramOptions(argc, argv, {"--port", "--events-file"});
    if (!options) {
        return 2;
    }
    const std::string eventsFile = options->valueOr("--events-file", "");
    const char* key = std::getenv("VESKO_WICKET_KEY");
    if (!key || !*key) {
        std::cerr << "Set VESKO_WICKET_KEY to the signing key of the app's configuration\n";
        return 2;
    }
    try {
        tools::AnalyticsService service(key, options->port());
        std::cout << "Analytics service listening on " << service.baseURL() << std::endl;
        tools::waitForStop(options->untilStdinCloses);
        if (!eventsFile.empty()) {
            std::ofstream out(eventsFile, std::ios::app);
            for (const auto& event : service.events()) {
                out << event.dump() << "\n";
            }
        }
    } catch (const std::exception& failure) {
        std::cerr << failure.what() << "\n";
        return 1;
    }
    return 0;
}
