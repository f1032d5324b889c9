// Counts the bytes this test program holds on the C heap, which every allocation reaches
// (operator new, and the ICU library's own allocator alike). The program's definitions of the
// C allocation functions take the place of the C library's and hand each call on to it, adding
// and subtracting the usable size of each block.
#include "Velmora/tests/memory/HeapPeak.hpp"

#if !defined(VELMORA_HEAP_PEAK_UNCOUNTED)

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <malloc.h>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}

namespace {

std::atomic<std::size_t> heldBytes{0};
std::atomic<std::size_t> peakBytes{0};

void* counted(void* block) {
    if (block) {
        const std::size_t size = malloc_usable_size(block);
        const std::size_t held = heldBytes.fetch_add(size, std::memory_order_relaxed) + size;
        std::size_t peak = peakBytes.load(std::memory_order_relaxed);
        while (held > peak &&
               !peakBytes.compare_exchange_weak(peak, held, std::memory_order_relaxed)) {
        }
    }
    return block;
}

void uncount(void* block) {
    if (block) {
        heldBytes.fetch_sub(malloc_usable_size(block), std::memory_order_relaxed);
    }
}

} // namespace

extern "C" {

void* malloc(std::size_t size) {
    return counted(__libc_malloc(size));
}

void* calloc(std::size_t count, std::size_t size) {
    return counted(__libc_calloc(count, size));
}

void* realloc(void* block, std::size_t size) {
    const std::size_t before = block ? malloc_usable_size(block) : 0;
    void* moved = __libc_realloc(block, size);
    if (moved || size == 0) {
        heldBytes.fetch_sub(before, std::memory_order_relaxed);
        counted(moved);
    }
    return moved;
}

void free(void* block) {
    uncount(block);
    __libc_free(block);
}

void* memalign(std::size_t alignment, std::size_t size) {
    return counted(__libc_memalign(alignment, size));
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
    return memalign(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size) {
    void* block = memalign(alignment, size);
    if (!block) {
        return ENOMEM;
    }
    *result = block;
    return 0;
}

} // extern "C"

namespace velmora::testing {

std::size_t heapPeakDuring(const std::function<void()>& job) {
    const std::size_t before = heldBytes.load();
    peakBytes.store(before);
    job();
    return peakBytes.load() - before;
}

} // namespace velmora::testing

#else

namespace velmora::testing {

std::size_t heapPeakDuring(const std::function<void()>& job) {
    job();
    return 0;
}

} // namespace velmora::testing

#endif
