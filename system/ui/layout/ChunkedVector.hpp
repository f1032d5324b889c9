// A vector kept in chunks of a fixed number of elements, for arrays by number (the solver's,
// the layout engine's records). Growing it never copies what it holds once the first chunk is
// full, so it never needs the old and the new block at once, and it holds at most one chunk
// more than it uses; a std::vector of the same elements may hold twice what it uses, and three
// times while it grows. Unless `Stable`, the first chunk starts small and doubles up to the
// chunk size, so a small solver takes little, and elements move until the first chunk is full;
// a `Stable` vector makes every chunk whole, so an element keeps its address for its life and
// other records may point at it.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace sys::ui::layout::detail {

template <class T, unsigned ChunkBits = 11, bool Stable = false>
class ChunkedVector {
public:
    static constexpr std::size_t chunkSize = std::size_t{1} << ChunkBits;

    ChunkedVector() = default;
    ChunkedVector(const ChunkedVector&) = delete;
    ChunkedVector& operator=(const ChunkedVector&) = delete;
    ChunkedVector(ChunkedVector&& other) noexcept
        : chunks_(std::move(other.chunks_))
        , size_(std::exchange(other.size_, 0))
        , firstCapacity_(std::exchange(other.firstCapacity_, 0)) {
        other.chunks_.clear();
    }
    ChunkedVector& operator=(ChunkedVector&& other) noexcept {
        if (this != &other) {
            clear();
            chunks_ = std::move(other.chunks_);
            other.chunks_.clear();
            size_ = std::exchange(other.size_, 0);
            firstCapacity_ = std::exchange(other.firstCapacity_, 0);
        }
        return *this;
    }
    ~ChunkedVector() { clear(); }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    T& operator[](std::size_t index) { return chunks_[index >> ChunkBits][index & mask]; }
    const T& operator[](std::size_t index) const {
        return chunks_[index >> ChunkBits][index & mask];
    }
    T& back() { return (*this)[size_ - 1]; }

    template <class... Arguments>
    T& emplace_back(Arguments&&... arguments) {
        if (size_ == capacity()) {
            grow();
        }
        T* element = &(*this)[size_];
        ::new (static_cast<void*>(element)) T(std::forward<Arguments>(arguments)...);
        ++size_;
        return *element;
    }

    void pop_back() {
        --size_;
        (*this)[size_].~T();
    }

    void clear() {
        while (size_ > 0) {
            pop_back();
        }
        for (std::size_t i = 0; i < chunks_.size(); ++i) {
            std::allocator<T>().deallocate(chunks_[i], i == 0 ? firstCapacity_ : chunkSize);
        }
        chunks_.clear();
        firstCapacity_ = 0;
    }

private:
    static constexpr std::size_t mask = chunkSize - 1;
    static constexpr std::size_t firstChunkStart = Stable || chunkSize < 16 ? chunkSize : 16;

    std::size_t capacity() const {
        return chunks_.size() <= 1 ? firstCapacity_ : chunks_.size() * chunkSize;
    }

    void grow() {
        if (chunks_.empty()) {
            chunks_.push_back(std::allocator<T>().allocate(firstChunkStart));
            firstCapacity_ = firstChunkStart;
            return;
        }
        if constexpr (!Stable) {
            if (firstCapacity_ < chunkSize) {
                growFirstChunk();
                return;
            }
        }
        chunks_.push_back(std::allocator<T>().allocate(chunkSize));
    }

    // Doubles the first chunk, moving what it holds (never for a `Stable` vector).
    void growFirstChunk() {
        const std::size_t larger = firstCapacity_ * 2;
        T* moved = std::allocator<T>().allocate(larger);
        T* old = chunks_.front();
        for (std::size_t i = 0; i < size_; ++i) {
            ::new (static_cast<void*>(moved + i)) T(std::move(old[i]));
            old[i].~T();
        }
        std::allocator<T>().deallocate(old, firstCapacity_);
        chunks_.front() = moved;
        firstCapacity_ = larger;
    }

    std::vector<T*> chunks_;
    std::size_t size_ = 0;
    std::size_t firstCapacity_ = 0;
};

} // namespace sys::ui::layout::detail
