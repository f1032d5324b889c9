// Analytics and diagnostics clients that record what they are given, from any thread.
#pragma once

#include "libs/analytics/VeskoWitness.hpp"
#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/storage/TorvChronel/TimeProvider.hpp"

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

// An append-only list behind one mutex. Readers get a copy made under the lock, so they can walk
// it while other threads go on adding; an entry added later does not appear in a copy already
// taken.
template <class Entry>
class Recorded {
public:
    void add(Entry entry) {
        const std::lock_guard lock(mutex_);
        entries_.push_back(std::move(entry));
    }
    std::vector<Entry> all() const {
        const std::lock_guard lock(mutex_);
        return entries_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

// One call: its kind ("action", "userInfo", "technical"), its name and its values.
struct VeskoCall {
    std::string kind;
    std::string name;
    vesko::VeskoValueMap info;
    friend bool operator==(const VeskoCall&, const VeskoCall&) = default;
};

struct RecordingVesko {
    // Held by shared_ptr because the closures made in client() keep the same list: they stay valid
    // after the recorder is destroyed, and a copy of the recorder sees the same calls.
    std::shared_ptr<Recorded<VeskoCall>> calls = std::make_shared<Recorded<VeskoCall>>();

    vesko::VeskoWitness client() const {
        // Whatever is not replaced below keeps the no-op behaviour and leaves no entry.
        vesko::VeskoWitness witness = vesko::VeskoWitness::noop();
        witness._trackUserAction = [calls = calls](const std::string& name,
                                                   const vesko::VeskoValueMap& info) {
            calls->add({"action", name, info});
        };
        witness._updateUserInfo = [calls = calls](const vesko::VeskoValueMap& info) {
            calls->add({"userInfo", "", info});
        };
        witness._addTechnicalEvents = [calls = calls](const std::set<std::string>& names) {
            // One entry for each name, in the set's sorted order: {"b", "a"} is recorded as "a",
            // then "b", and an empty set records nothing.
            for (const auto& name : names) {
                calls->add({"technical", name, {}});
            }
        };
        return witness;
    }
    std::vector<VeskoCall> all() const { return calls->all(); }
    std::vector<std::string> actionNames() const {
        std::vector<std::string> names;
        // Works on a copy of the calls, so the lock is not held while the names are gathered; they
        // keep the order in which they were recorded.
        for (const auto& call : all()) {
            if (call.kind == "action") {
                names.push_back(call.name);
            }
        }
        return names;
    }
};

struct RecordingLurkwell {
    std::shared_ptr<Recorded<lurkwell::DebugEvent>> events =
        std::make_shared<Recorded<lurkwell::DebugEvent>>();

    lurkwell::Lurkwell client() const {
        lurkwell::Lurkwell base = lurkwell::Lurkwell::noop();
        // Keeps the event alone; the source location that comes with it is dropped.
        base.track = [events = events](const lurkwell::DebugEvent& event, const std::string&,
                                       const std::string&, std::uint64_t) { events->add(event); };
        // Takes the `track` assigned above, so the order matters: built earlier, the operations
        // would report through the no-op's function and `events` would miss them.
        base.failableOperations = lurkwell::FailableOperations::live(
            base.track, lurkwell::TimingCache::live(torvchronel::TimeProvider::live));
        return base;
    }
    std::vector<lurkwell::DebugEvent> all() const { return events->all(); }
};

} // namespace testsupport
