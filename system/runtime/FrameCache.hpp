// Where the runtime's coroutine frames come from: a per-thread cache of recently freed frames.
#pragma once

#include <cstddef>
#include <new>

namespace sys::detail {

// Coroutine frames are recycled per thread in size classes of 64 bytes up to 1 KiB, so that
// spawning and awaiting tasks in a loop does not go to the general allocator each time.
// Sanitizer builds use plain new and delete so that they see every frame (g++ names them with
// __SANITIZE_*__, clang only through __has_feature).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELMORA_PLAIN_FRAMES
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VELMORA_PLAIN_FRAMES
#endif
#endif

#ifdef VELMORA_PLAIN_FRAMES
inline void* allocateFrame(std::size_t size) {
    return ::operator new(size);
}
inline void freeFrame(void* frame, std::size_t) noexcept {
    ::operator delete(frame);
}
#else
class FrameCache {
public:
    static constexpr std::size_t kGrain = 64;
    static constexpr std::size_t kClasses = 16;
    static constexpr std::size_t kKeep = 64;

    ~FrameCache() {
        for (auto& list : lists_) {
            for (std::size_t i = 0; i < list.count; ++i) {
                ::operator delete(list.frames[i]);
            }
            list.count = 0;
        }
        gone() = true;
    }

    void* allocate(std::size_t size) {
        std::size_t cls = (size + kGrain - 1) / kGrain;
        if (cls < kClasses) {
            auto& list = lists_[cls];
            if (list.count > 0) {
                return list.frames[--list.count];
            }
            const std::size_t bytes = cls * kGrain;
            return ::operator new(bytes);
        }
        return ::operator new(size);
    }

    void free(void* frame, std::size_t size) noexcept {
        std::size_t cls = (size + kGrain - 1) / kGrain;
        if (cls < kClasses) {
            auto& list = lists_[cls];
            if (list.count < kKeep) {
                list.frames[list.count++] = frame;
                return;
            }
        }
        ::operator delete(frame);
    }

    /// True once this thread's cache has been destroyed (frames freed during thread exit).
    static bool& gone() noexcept {
        thread_local bool gone = false; // trivially destructible: usable to the very end
        return gone;
    }

private:
    struct List {
        void* frames[kKeep];
        std::size_t count = 0;
    };
    List lists_[kClasses];
};

inline FrameCache& frameCache() {
    thread_local FrameCache cache;
    return cache;
}
// Every frame comes from ::operator new with a size rounded up to its class, so a frame may be
// released by plain delete whatever thread or cache frees it.
inline void* allocateFrame(std::size_t size) {
    if (FrameCache::gone()) { // same rounding, so that a live cache may keep it when freed
        const std::size_t classes = (size + FrameCache::kGrain - 1) / FrameCache::kGrain;
        return ::operator new(classes < FrameCache::kClasses ? classes * FrameCache::kGrain : size);
    }
    return frameCache().allocate(size);
}
inline void freeFrame(void* frame, std::size_t size) noexcept {
    if (FrameCache::gone()) {
        ::operator delete(frame);
        return;
    }
    frameCache().free(frame, size);
}
#endif

} // namespace sys::detail
