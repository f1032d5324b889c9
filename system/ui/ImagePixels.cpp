#include "system/ui/ImagePixels.hpp"

#include <cstdint>
#include <sys/mman.h>

namespace sys::ui {

namespace {

// glibc's malloc maps every block of this size or more from the kernel afresh and unmaps it on
// free (its mapping threshold never rises above 32 MiB on 64-bit systems), so such blocks lose
// nothing by being mapped here instead; smaller ones stay with malloc, which reuses them.
constexpr std::size_t ownMappingBytes = std::size_t{32} << 20;
constexpr std::size_t hugePageBytes = std::size_t{2} << 20;
constexpr std::size_t pageBytes = 4096;

constexpr std::size_t roundedUp(std::size_t bytes, std::size_t unit) {
    return (bytes + unit - 1) / unit * unit;
}

// A mapping of `length` bytes that starts on a huge-page boundary: a larger one is mapped and
// the ends before and after the boundary-aligned part are unmapped again.
void* mapAligned(std::size_t length) {
    void* mapped = mmap(nullptr, length + hugePageBytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        throw std::bad_alloc();
    }
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = roundedUp(start, hugePageBytes);
    const std::size_t head = aligned - start;
    const std::size_t tail = hugePageBytes - head;
    if (head > 0) {
        munmap(mapped, head);
    }
    if (tail > 0) {
        munmap(reinterpret_cast<void*>(aligned + length), tail);
    }
    return reinterpret_cast<void*>(aligned);
}

} // namespace

void* allocatePixelBytes(std::size_t bytes) {
    if (bytes < ownMappingBytes) {
        return ::operator new(bytes);
    }
    const std::size_t length = roundedUp(bytes, pageBytes);
    void* pointer = mapAligned(length);
    // Only advice: without transparent huge pages the mapping keeps ordinary pages.
    madvise(pointer, length, MADV_HUGEPAGE);
    return pointer;
}

void freePixelBytes(void* pointer, std::size_t bytes) noexcept {
    if (bytes < ownMappingBytes) {
        ::operator delete(pointer, bytes);
        return;
    }
    munmap(pointer, roundedUp(bytes, pageBytes));
}

} // namespace sys::ui
