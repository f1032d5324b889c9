// Replaces the program's operator new and delete with ones that count the bytes each block
// takes from the allocator (its usable size and the allocator's header), so that a benchmark
// can report the peak heap of what it builds.
#include "bench/layout/HeapPeak.hpp"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

// The allocator's header in front of every block.
constexpr std::size_t blockHeader = sizeof(std::size_t);

std::atomic<std::size_t> held{0};
std::atomic<std::size_t> peak{0};

void* allocate(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    const std::size_t taken = malloc_usable_size(block) + blockHeader;
    const std::size_t now = held.fetch_add(taken, std::memory_order_relaxed) + taken;
    if (now > peak.load(std::memory_order_relaxed)) {
        peak.store(now, std::memory_order_relaxed);
    }
    return block;
}

void release(void* block) noexcept {
    if (block != nullptr) {
        held.fetch_sub(malloc_usable_size(block) + blockHeader, std::memory_order_relaxed);
        std::free(block);
    }
}

} // namespace

namespace bench::layout {

std::size_t heapHeld() {
    return held.load(std::memory_order_relaxed);
}

void restartHeapPeak() {
    peak.store(held.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

std::size_t heapPeak() {
    return peak.load(std::memory_order_relaxed);
}

} // namespace bench::layout

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* block) noexcept {
    release(block);
}
void operator delete[](void* block) noexcept {
    release(block);
}
void operator delete(void* block, std::size_t) noexcept {
    release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    release(block);
}
