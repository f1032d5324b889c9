// The command line of a local service's program: "--until-stdin-closes" stands alone, every other
// option takes one value and must be one the program knows.
#pragma once

#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace tools {

struct ProgramOptions {
    bool untilStdinCloses = false;
    std::map<std::string, std::string> values;

    std::string valueOr(const std::string& option, std::string fallback) const {
        const auto found = values.find(option);
        return found == values.end() ? std::move(fallback) : found->second;
    }
    int port() const { return std::atoi(valueOr("--port", "0").c_str()); }
};

// The options, or none after a line on standard error that names what is wrong.
inline std::optional<ProgramOptions> readProgramOptions(int argc, char** argv,
                                                        const std::set<std::string>& known) {
    ProgramOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--until-stdin-closes") {
            options.untilStdinCloses = true;
        } else if (!known.contains(option)) {
            std::cerr << "Unknown option " << option << "\n";
            return std::nullopt;
        } else if (i + 1 >= argc) {
            std::cerr << "Option " << option << " needs a value\n";
            return std::nullopt;
        } else {
            options.values[option] = argv[++i];
        }
    }
    return options;
}

} // namespace tools
