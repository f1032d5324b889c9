// A move-only unit of work for the executors (the dispatch queues' blocks).
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace sys {

/// A move-only callable taking nothing and answering nothing. Small callables (up to six
/// pointers) are stored inline, so posting a lambda that captures a few pointers allocates
/// nothing.
class Job {
public:
    Job() noexcept = default;

    // Job itself is excluded so that copying a non-const Job selects the deleted copy constructor,
    // not this template.
    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, Job> && std::is_invocable_v<D&>>>
    Job(F&& f) { // NOLINT(google-explicit-constructor): jobs are written as lambdas
        // The callable's move must not throw because Job's own moves are noexcept. With 8-byte
        // pointers the buffer holds 48 bytes: a lambda capturing six pointers fits, one capturing
        // seven goes to the heap.
        if constexpr (sizeof(D) <= kInline && alignof(D) <= alignof(std::max_align_t) &&
                      std::is_nothrow_move_constructible_v<D>) {
            ::new (static_cast<void*>(buffer_)) D(std::forward<F>(f));
            ops_ = &inlineOps<D>;
        } else {
            ::new (static_cast<void*>(buffer_)) D*(new D(std::forward<F>(f)));
            ops_ = &heapOps<D>;
        }
    }

    Job(Job&& other) noexcept
        : ops_(other.ops_) {
        if (ops_) {
            ops_->move(buffer_, other.buffer_);
            // `move` has already ended what the source held, so the source is only marked empty;
            // its destructor must not destroy it again.
            other.ops_ = nullptr;
        }
    }

    Job& operator=(Job&& other) noexcept {
        if (this != &other) {
            // The old callable goes before its buffer is reused; assigning from an empty job
            // therefore leaves this one empty.
            reset();
            if (other.ops_) {
                ops_ = other.ops_;
                ops_->move(buffer_, other.buffer_);
                other.ops_ = nullptr;
            }
        }
        return *this;
    }

    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    ~Job() { reset(); }

    explicit operator bool() const noexcept { return ops_ != nullptr; }

    // Needs a non-empty job, as `ops_` is not checked. The callable stays in place afterwards,
    // until a reset or move.
    void operator()() { ops_->call(buffer_); }

    void reset() noexcept {
        if (ops_) {
            ops_->destroy(buffer_);
            ops_ = nullptr;
        }
    }

private:
    static constexpr std::size_t kInline = 6 * sizeof(void*);

    struct Ops {
        void (*call)(void*);
        void (*move)(void* to, void* from) noexcept;
        void (*destroy)(void*) noexcept;
    };

    template <class D>
    static constexpr Ops inlineOps{
        [](void* p) { (*static_cast<D*>(p))(); },
        [](void* to, void* from) noexcept {
            ::new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        },
        [](void* p) noexcept { static_cast<D*>(p)->~D(); },
    };

    // The buffer holds just a pointer, so a move hands over ownership by copying it, and the
    // callable keeps its address.
    template <class D>
    static constexpr Ops heapOps{
        [](void* p) { (**static_cast<D**>(p))(); },
        [](void* to, void* from) noexcept { ::new (to) D*(*static_cast<D**>(from)); },
        [](void* p) noexcept { delete *static_cast<D**>(p); },
    };

    alignas(std::max_align_t) unsigned char buffer_[kInline];
    const Ops* ops_ = nullptr;
};

} // namespace sys
