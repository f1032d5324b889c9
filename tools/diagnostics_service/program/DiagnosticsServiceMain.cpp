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

} // namespace

int main(int argc, char** argv) {
    int port = 0;
    std::string setupResponse =
        R"({"send_next_batch_interval": 5, "rules": [{"name": "standard", "value": true}]})";
    std::string eventsFile;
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
        } else if (option == "--setup-response") {
            setupResponse = readFile(value);
        } else if (option == "--events-file") {
            eventsFile = value;
        } else {
            std::cerr << "Unknown option " << option << "\n";
            return 2;
        }
    }
    try {
        tools::DiagnosticsService service(setupResponse, port);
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
        tools::waitForStop(untilStdinCloses);
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
