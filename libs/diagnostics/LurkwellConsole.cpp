/*
 * Builds a client that writes to standard output instead of storing or uploading events. One track
 * closure does the printing and is also handed to both failable-operation helpers; it prints the
 * prefix and the event's description, and drops the file, function and line.
 */
#include "libs/diagnostics/Lurkwell.hpp"
#include "system/foundation/UUID.hpp"
#include "system/runtime/Fatal.hpp"

#include <cstdio>

namespace lurkwell {
namespace {

// One whole line per call, so that lines of different threads do not interleave.
void printLine(const std::string& line) {
    const std::string text = line + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

} // namespace

Lurkwell Lurkwell::console(const std::string& prefix) {
    const EventTrack track = [prefix](const DebugEvent& event, const std::string&,
                                      const std::string&, std::uint64_t) {
        printLine(prefix + " Lurkwell track: " + event.debugDescription());
    };
    return Lurkwell{
        track,
        [prefix](const std::string&, const std::string&, std::uint64_t) {
            printLine(prefix + " Lurkwell waitForEventsPersistenceAndCrash");
            // printLine has flushed standard output by now, so the line is out before this call
            // ends the process.
            sys::fatal("");
        },
        [prefix](const std::string& message, const std::string&, std::uint64_t) {
            printLine(prefix + " Lurkwell assertionFailureClosure: " + message);
        },
        FailableOperations::live(track, TimingCache::live(torvchronel::TimeProvider::live)),
        ManualFailableOperations::live(
            track, {}, [] { return sys::UUID().uuidString(); }, torvchronel::TimeProvider::live),
        SecretMenuHelpers::noop(),
    };
}

} // namespace lurkwell
