// Test support: the velmora-services program run for one test, on a port the system chooses,
// with a data folder of its own; gives the app-side configuration it wrote.
#pragma once

#include "system/nettesting/ServiceProcess.hpp"
#include "system/testing/TemporaryFolder.hpp"
#include "tools/services/ServicesConfiguration.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace tools::testing {

class RunningServices {
public:
    /// Starts `program` (the path of velmora-services) and waits until it serves.
    explicit RunningServices(const std::string& program)
        : process_(program, {"--data", (folder_.path() / "data").string(), "--port", "0",
                             "--print-config", (folder_.path() / "services.json").string()})
        , configuration_(ServicesConfiguration::read(folder_.path() / "services.json")) {}

    const ServicesConfiguration& configuration() const { return configuration_; }
    /// The program's data folder, where it keeps its keys.
    std::filesystem::path dataFolder() const { return folder_.path() / "data"; }
    int port() const { return process_.port(); }

private:
    sys::testing::TemporaryFolder folder_{"velmora-services"};
    sys::net::testing::ServiceProcess process_;
    ServicesConfiguration configuration_;
};

} // namespace tools::testing
