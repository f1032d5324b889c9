// The folder of a scripted run's own files in the temporary folder, "velmora-script-<pid>". It is
// removed when the run ends, when a signal that ends the process comes (interrupt, terminate,
// hang-up), and at the next run's start when the process that made it is gone.
#pragma once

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

    // From now on the ending signals come to a thread of this folder's, which removes the
    // folder and then ends the process as the signal does. Call it before the process starts
    // other threads: they take the calling thread's signal mask, in which the signals are
    // blocked.
    void removeOnEndingSignals();

    // Removes every "velmora-script-<pid>" folder under `temporary` whose process is gone.
    static void removeAbandoned(const std::filesystem::path& temporary);

private:
    std::filesystem::path path_;
    std::thread watcher_;
};

} // namespace velmora::driving
