// The bytes an image keeps its pixels in: a byte vector whose allocator leaves new bytes unset
// (a plain `resize` or size constructor does not zero them), so a decoder or renderer that
// writes every byte itself does not first pay for filling megabytes with zeros. Ask for zeros
// where they are wanted: `ImagePixels(count, 0)`.
//
// Blocks bigger than the C allocator ever keeps for reuse (a decoded photo of tens of
// megabytes) come from a mapping of their own in huge pages where the system offers them: the
// decoder writing into one then faults in a few dozen pages instead of many thousands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <utility>
#include <vector>

namespace sys::ui {

// The allocator's bytes: `freePixelBytes` takes the very count `allocatePixelBytes` was given.
void* allocatePixelBytes(std::size_t bytes);
void freePixelBytes(void* pointer, std::size_t bytes) noexcept;

template <class T>
struct PixelAllocator {
    using value_type = T;

    PixelAllocator() = default;
    template <class U>
    constexpr PixelAllocator(const PixelAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) {
            throw std::bad_array_new_length();
        }
        return static_cast<T*>(allocatePixelBytes(count * sizeof(T)));
    }
    void deallocate(T* pointer, std::size_t count) noexcept {
        freePixelBytes(pointer, count * sizeof(T));
    }

    // Default-initialises: for bytes, leaves them as they are.
    template <class U>
    void construct(U* pointer) noexcept {
        ::new (static_cast<void*>(pointer)) U;
    }
    template <class U, class... Arguments>
    void construct(U* pointer, Arguments&&... arguments) {
        ::new (static_cast<void*>(pointer)) U(std::forward<Arguments>(arguments)...);
    }

    template <class U>
    bool operator==(const PixelAllocator<U>&) const noexcept {
        return true;
    }
};

using ImagePixels = std::vector<std::uint8_t, PixelAllocator<std::uint8_t>>;

} // namespace sys::ui
