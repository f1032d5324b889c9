/*
 * Scheduling only adds items to one list inside a shared State; advance() is where they run. It
 * sorts the list, moves the clock to the earliest due time, runs what is due then, and repeats up
 * to its target. A repetition has one pending item at a time, which lists its successor when it
 * runs. Stored actions and cancel operations refer to the State weakly.
 */
#include "libs/storage/TorvChronel/TestScheduler.hpp"

#include "system/runtime/Fatal.hpp"
#include "system/runtime/SequenceChecker.hpp"

#include <algorithm>

namespace torvchronel {

struct TestScheduler::State {
    std::uint64_t lastSequence = 0;
    DispatchTime currentTime = DispatchTime(DispatchTimeInterval(1));
    std::vector<Item> scheduled;
    sys::SequenceChecker sequence;

    std::uint64_t nextSequence() { return ++lastSequence; }

    void sort() {
        std::stable_sort(scheduled.begin(), scheduled.end(), [](const Item& a, const Item& b) {
            return a.time != b.time ? a.time < b.time : a.sequence < b.sequence;
        });
    }

    void removeSequence(std::uint64_t sequence) {
        std::erase_if(scheduled,
                      [sequence](const Item& item) { return item.sequence == sequence; });
    }
};

namespace {

// Zero is allowed; a negative delay would make advance() set the clock back to the due time.
void requireNotNegative(DispatchTimeInterval after) {
    if (after < DispatchTimeInterval::zero()) {
        sys::fatal("TestScheduler cannot schedule work before its current time");
    }
}

// The action of one occurrence of repetition `sequence`, due at `time`: it first puts the next
// occurrence in the list, then runs the user's action.
Scheduler::Action occurrence(std::weak_ptr<TestScheduler::State> scheduler, std::uint64_t sequence,
                             DispatchTime time, DispatchTimeInterval every,
                             Scheduler::RepeatingAction action, Scheduler::Cancel cancel) {
    return [=] {
        // The next occurrence is listed before the action runs, so a cancel called from inside the
        // action finds it and removes it.
        if (auto state = scheduler.lock()) {
            state->scheduled.push_back(
                {sequence, time + every,
                 occurrence(scheduler, sequence, time + every, every, action, cancel)});
        }
        action(cancel);
    };
}

} // namespace

TestScheduler::TestScheduler()
    : state_(std::make_shared<State>()) {}

DispatchTime TestScheduler::now() const {
    return state_->currentTime;
}

void TestScheduler::schedule(Action action) {
    schedule(DispatchTimeInterval::zero(), std::move(action));
}

void TestScheduler::schedule(DispatchTimeInterval after, Action action) {
    state_->sequence.check("A TestScheduler");
    requireNotNegative(after);
    const auto sequence = state_->nextSequence();
    state_->scheduled.push_back({sequence, state_->currentTime + after, std::move(action)});
}

Scheduler::Cancel TestScheduler::schedule(DispatchTimeInterval after, DispatchTimeInterval every,
                                          RepeatingAction action) {
    state_->sequence.check("A TestScheduler");
    requireNotNegative(after);
    // With a zero interval each next occurrence would be due at the same moment, and advance()
    // would never get past it.
    if (every <= DispatchTimeInterval::zero()) {
        sys::fatal("TestScheduler needs a repetition interval greater than zero");
    }
    const auto sequence = state_->nextSequence();
    // Weak because the State stores the actions that capture this handle; an owning one would form
    // a cycle.
    const std::weak_ptr<State> scheduler = state_;
    Cancel cancel = [scheduler, sequence] {
        if (auto state = scheduler.lock()) {
            state->removeSequence(sequence);
        }
    };
    const DispatchTime first = state_->currentTime + after;
    state_->scheduled.push_back(
        {sequence, first,
         occurrence(scheduler, sequence, first, every, std::move(action), cancel)});
    return cancel;
}

void TestScheduler::advance(DispatchTimeInterval by) {
    // The state stays alive while the actions run, even if one of them destroys the scheduler.
    const auto state = state_;
    state->sequence.check("A TestScheduler");
    const DispatchTime target = state->currentTime + by;
    if (target < state->currentTime) {
        return;
    }
    // Each round sorts again because actions can add work. From time 1, a repetition after 10 and
    // every 10, advanced by 25, has target 26: it runs at 11 and 21, then the clock stops at 26
    // with 31 listed.
    while (true) {
        state->sort();
        if (state->scheduled.empty() || target < state->scheduled.front().time) {
            state->currentTime = target;
            return;
        }
        const DispatchTime due = state->scheduled.front().time;
        state->currentTime = due;
        while (!state->scheduled.empty() && state->scheduled.front().time == due) {
            // Moved out and erased before the call, since the action may add or remove items and
            // so invalidate references into the vector.
            Action action = std::move(state->scheduled.front().action);
            state->scheduled.erase(state->scheduled.begin());
            action();
        }
        // An action may itself call advance() and pass this target; returning here keeps the clock
        // from being set back.
        if (target < state->currentTime) {
            return;
        }
    }
}

bool TestScheduler::advanceToNext() {
    if (state_->scheduled.empty()) {
        return false;
    }
    // The list may be unsorted here: with delays 30 then 10 just added, this advances by 30 and
    // runs both, the 10 first.
    advance(state_->scheduled.front().time - state_->currentTime);
    return true;
}

void TestScheduler::run() {
    // A repetition relists itself before each action, so the loop ends only after every repetition
    // is cancelled.
    while (!state_->scheduled.empty()) {
        advance(state_->scheduled.front().time - state_->currentTime);
    }
}

const std::vector<TestScheduler::Item>& TestScheduler::scheduled() const {
    return state_->scheduled;
}

} // namespace torvchronel
