// The bytes an image keeps its pixels in: a byte vector whose allocator leaves new bytes unset
// (a plain `resize` or size constructor does not zero them), so a decoder or renderer that
// writes every byte itself does not first pay for filling megabytes with zeros. Ask for zeros
// where they are wanted: `ImagePixels(count, 0)`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace sys::ui {

template <class T>
struct PixelAllocator {
    using value_type = T;

    PixelAllocator() = default;
    template <class U>
    constexpr PixelAllocator(const PixelAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) { return std::allocator<T>().allocate(count); }
    void deallocate(T* pointer, std::size_t count) noexcept {
        std::allocator<T>().deallocate(pointer, count);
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
