// A view's subviews in back-to-front order, read as a vector is (its views side by side, by
// index), kept in one block with room at both ends: a subview added or removed at either end
// moves no other, and one in the middle moves those on its shorter side. Each subview keeps its
// slot in the block, so its index is found without a search; only the subviews that move get
// new slots (and all of them when the block grows at the front, which doubles the room there).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

namespace sys::ui {

class View;

class SubviewList {
public:
    using value_type = std::shared_ptr<View>;
    using const_iterator = const std::shared_ptr<View>*;
    using iterator = const_iterator;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;
    using reverse_iterator = const_reverse_iterator;

    SubviewList() = default;
    SubviewList(const SubviewList&) = delete;
    SubviewList& operator=(const SubviewList&) = delete;

    const_iterator begin() const { return slots_.get() + first_; }
    const_iterator end() const { return slots_.get() + end_; }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    std::size_t size() const { return end_ - first_; }
    bool empty() const { return first_ == end_; }
    const std::shared_ptr<View>& operator[](std::size_t index) const {
        return slots_[first_ + index];
    }
    // Throws std::out_of_range past the end, as a vector's does.
    const std::shared_ptr<View>& at(std::size_t index) const;
    const std::shared_ptr<View>& front() const { return slots_[first_]; }
    const std::shared_ptr<View>& back() const { return slots_[end_ - 1]; }
    // A copy that stays as it is while the tree changes.
    explicit operator std::vector<std::shared_ptr<View>>() const { return {begin(), end()}; }

    // The index of a view that is in the list.
    std::size_t indexOf(const View& subview) const;
    // Puts `view` at `index` (at most `size()`), the views from there on one place later.
    void insert(std::size_t index, std::shared_ptr<View> view);
    // Takes out the view at `index`, the views after it one place earlier.
    std::shared_ptr<View> erase(std::size_t index);

private:
    // Puts `view` in `slot` and tells it so.
    void place(std::uint32_t slot, std::shared_ptr<View> view);
    // Makes room for at least one more view before the first (`atFront`) or after the last.
    void grow(bool atFront);

    std::unique_ptr<std::shared_ptr<View>[]> slots_;
    std::uint32_t capacity_ = 0;
    // The views are in the slots from `first_` up to `end_`.
    std::uint32_t first_ = 0;
    std::uint32_t end_ = 0;
};

} // namespace sys::ui
