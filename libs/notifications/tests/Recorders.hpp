// Analytics and diagnostics clients that record what they are given, from any thread.
#pragma once

#include "libs/analytics/VeskoWitness.hpp"
#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/storage/TorvChronel/TimeProvider.hpp"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace torvusernotifications::testing {

// A list guarded by a mutex. all() returns a copy made under the lock, so a test can walk the
// entries while other threads go on adding.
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
    // Mutable so that the const all() can lock it.
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

struct UserAction {
    std::string name;
    vesko::VeskoValueMap info;
    friend bool operator==(const UserAction&, const UserAction&) = default;
};

struct RecordingVesko {
    // Shared with the clients made from this recorder: their closures hold the list itself and not
    // the recorder, so a late call still has somewhere to write after the recorder is gone.
    std::shared_ptr<Recorded<UserAction>> actions = std::make_shared<Recorded<UserAction>>();

    vesko::VeskoWitness client() const {
        vesko::VeskoWitness witness = vesko::VeskoWitness::noop();
        // Only this function is replaced; the rest of the witness stays as noop() made it.
        witness._trackUserAction = [actions = actions](const std::string& name,
                                                       const vesko::VeskoValueMap& info) {
            actions->add({name, info});
        };
        return witness;
    }
    std::vector<UserAction> all() const { return actions->all(); }
};

struct RecordingLurkwell {
    std::shared_ptr<Recorded<lurkwell::DebugEvent>> events =
        std::make_shared<Recorded<lurkwell::DebugEvent>>();

    lurkwell::Lurkwell client() const {
        lurkwell::Lurkwell base = lurkwell::Lurkwell::noop();
        // Keeps the event and drops the other three arguments.
        base.track = [events = events](const lurkwell::DebugEvent& event, const std::string&,
                                       const std::string&, std::uint64_t) { events->add(event); };
        // Built from base.track, so it has to come after the assignment above; otherwise failable
        // operations would report to the noop function and not be recorded.
        base.failableOperations = lurkwell::FailableOperations::live(
            base.track, lurkwell::TimingCache::live(torvchronel::TimeProvider::live));
        return base;
    }
    std::vector<lurkwell::DebugEvent> all() const { return events->all(); }
};

} // namespace torvusernotifications::testing
