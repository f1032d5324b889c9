// Checks that an object promised to one thread or one serial queue at a time stays there.
#pragma once

#include <atomic>
#include <cstdint>

namespace sys {

/// Remembers the first thread (or serial queue, whose jobs may run on any thread of its pool)
/// that calls `check()`, and stops the program through `sys::fatal` when another one calls it
/// later. Builds with sequence checks (debug and sanitizer builds, where VELMORA_SEQUENCE_CHECKS
/// is defined) do the check; other builds compile it to nothing.
///
/// A type that is used from one thread at a time keeps a checker and calls `check()` at the top
/// of its operations; a copy of the object starts unbound, so it may go to another thread.
class SequenceChecker {
public:
#ifdef VELMORA_SEQUENCE_CHECKS
    static constexpr bool kEnabled = true;
#else
    static constexpr bool kEnabled = false;
#endif

    SequenceChecker() noexcept = default;
    SequenceChecker(const SequenceChecker&) noexcept {}
    SequenceChecker& operator=(const SequenceChecker&) noexcept { return *this; }

    /// Binds the checker to the calling sequence on first use; from another sequence later,
    /// fatal with "<what> used from another thread than its own".
    void check([[maybe_unused]] const char* what) const {
#ifdef VELMORA_SEQUENCE_CHECKS
        checkNow(what);
#endif
    }

    /// Forgets the sequence: the next `check()` binds anew (an object handed to another thread
    /// on purpose).
    void detach() noexcept {
#ifdef VELMORA_SEQUENCE_CHECKS
        owner_.store(0, std::memory_order_release);
#endif
    }

private:
#ifdef VELMORA_SEQUENCE_CHECKS
    void checkNow(const char* what) const;
    mutable std::atomic<std::uintptr_t> owner_{0};
#endif
};

} // namespace sys
