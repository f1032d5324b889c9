// The local diagnostics service as a program, for the app's demo run:
//
//   diagnostics-service [--port N] [--setup-response FILE] [--events-file FILE]
//                       [--until-stdin-closes]
//
// It answers the setup request with the JSON of FILE (by default every event is sent, batches
// every 5 seconds) and appends each uploaded event to the events file as one JSON line. It runs
// until SIGINT or SIGTERM, or, with --until-stdin-closes, until its standard input ends (so that
// a test that started it cannot leave it behind).
#include "tools/diagnostics_service/DiagnosticsService.hpp"
#include "tools/program_support/ProgramOptions.hpp"
#include "tools/program_support/WaitForStop.hpp"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace {

std::string readFile(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        throw std::runtime_error("Cannot read " + path);
    }
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Every event is sent, in batches every 5 seconds.
const std::string defaultSetupResponse =
    R"({"send_next_batch_interval": 5, "rules": [{"name": "standard", "value": true}]})";

} // namespace

int main(int argc, char** argv) {
    const auto options =
        tools::readProgramOptions(argc, argv, {"--port", "--setup-response", "--events-file"});
    if (!options) {
        return 2;
    }
    const std::string eventsFile = options->valueOr("--events-file", "");
    try {
        const auto setupFile = options->values.find("--setup-response");
        const std::string setupResponse =
            setupFile == options->values.end() ? defaultSetupResponse : readFile(setupFile->second);
        tools::DiagnosticsService service(setupResponse, options->port());
        std::mutex fileMutex;
        if (!eventsFile.empty()) {
            service.onUpload([&](const tools::DiagnosticsService::Upload& upload) {
                std::lock_guard lock(fileMutex);
                std::ofstream out(eventsFile, std::ios::app);
                for (const nlohmann::json& event : upload.payloads) {
                    out << event.dump() << "\n";
                }
            });
        }
        std::cout << "Diagnostics service listening on " << service.baseURL() << std::endl;
        tools::waitForStop(options->untilStdinCloses);
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
