// Records numbered densely and kept in blocks that never move: a record keeps its address for
// its life, so other records point at it, and growing copies nothing and never holds the old
// room and the new at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace sys::ui {

template <class T>
class ConstraintEngineRecords {
public:
    ConstraintEngineRecords() = default;
    ConstraintEngineRecords(const ConstraintEngineRecords&) = delete;
    ConstraintEngineRecords& operator=(const ConstraintEngineRecords&) = delete;
    ~ConstraintEngineRecords() {
        while (size_ > 0) {
            popBack();
        }
    }

    std::uint32_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](std::uint32_t index) { return *at(index); }
    const T& operator[](std::uint32_t index) const { return *at(index); }
    T& back() { return *at(size_ - 1); }

    template <class... Args>
    T& emplaceBack(Args&&... args) {
        if (size_ == blocks_.size() * blockSize) {
            blocks_.push_back(std::make_unique_for_overwrite<Block>());
        }
        T* record = std::construct_at(at(size_), std::forward<Args>(args)...);
        ++size_;
        return *record;
    }
    void popBack() { std::destroy_at(at(--size_)); }

private:
    static constexpr std::uint32_t blockSize = 256;
    struct Block {
        alignas(T) std::byte bytes[sizeof(T) * blockSize];
    };
    T* at(std::uint32_t index) const {
        return std::launder(reinterpret_cast<T*>(blocks_[index / blockSize]->bytes) +
                            index % blockSize);
    }

    std::vector<std::unique_ptr<Block>> blocks_;
    std::uint32_t size_ = 0;
};

} // namespace sys::ui
