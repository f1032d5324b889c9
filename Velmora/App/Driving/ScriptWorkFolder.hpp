// The folder of a scripted run's own files in the temporary folder, "velmora-script-<pid>". It is
// removed when the run ends, when a signal that ends the process comes (interrupt, terminate,
// hang-up), and at the next run's start when the process that made it is gone.
#pragma once

#include <array>
#include <csignal>
#include <filesystem>
#include <thread>

namespace velmora::driving {

class ScriptWorkFolder {
public:
    // Removes the folders of gone runs under `temporary`, then makes this process's.
    explicit ScriptWorkFolder(
        const std::filesystem::path& temporary = std::filesystem::temp_directory_path());
    // Removes the folder.
    ~ScriptWorkFolder();
    ScriptWorkFolder(const ScriptWorkFolder&) = delete;
    ScriptWorkFolder& operator=(const ScriptWorkFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // From now on an ending signal (one the process does not ignore) wakes a thread of this
    // folder's, which removes the folder and then ends the process as the signal does. One
    // folder of the process at a time does so.
    void removeOnEndingSignals();

    // Removes every "velmora-script-<pid>" folder under `temporary` whose process is gone.
    static void removeAbandoned(const std::filesystem::path& temporary);

private:
    std::filesystem::path path_;
    std::thread watcher_;
    std::array<struct sigaction, 3> previous_{};
};

} // namespace velmora::driving
