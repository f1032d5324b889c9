/*
 * Replaces the stored process ID with this process's own; the read and the write share one
 * exclusive access, so the old ID in the log is the one being replaced.
 */
#include "libs/diagnostics/WriteProcessID.hpp"

#include "libs/diagnostics/DebugLog.hpp"
#include "libs/diagnostics/SelfDiagnosticEvents.hpp"

namespace lurkwell {

WriteProcessID::WriteProcessID(FileStorage<ProcessID> processIDStorage, sys::UUID currentProcessID,
                               Environment environment)
    : ThrowingOperation(
          selfDiagnostic::fileSystemErrorWrapper(&Categories::FileSystem::writingProcessID),
          std::move(environment))
    , processIDStorage_(std::move(processIDStorage))
    , currentProcessID_(currentProcessID) {}

void WriteProcessID::throwingMain() {
    processIDStorage_.withExclusiveAccess(true, [&](MutexFileHandler<ProcessID>& handler) {
        std::string old = "N/A";
        // The old ID serves the log line alone, so a failed read leaves "N/A" and the write still
        // happens. A failing write does leave throwingMain().
        try {
            if (const auto stored = handler.read()) {
                old = stored->id.uuidString();
            }
        } catch (...) {
            // an unreadable record is simply replaced
        }
        debugLog().info("Writing own process ID to file. Old: " + old +
                        ", new: " + currentProcessID_.uuidString());
        handler.write(ProcessID(currentProcessID_));
    });
}

} // namespace lurkwell
