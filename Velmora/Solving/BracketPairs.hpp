// Where each bracket of a text closes, found once for the whole text.
#pragma once

#include <cstdint>
#include <mutex>
#include <string_view>
#include <vector>

namespace velmora {

// A group opened by "(", "[" or "{" closes at the first bracket of its own kind at which the
// count of that kind, taken from the opening on, comes back to zero; the other kinds do not
// count. That place does not depend on where a reading of the text started, so nested groups
// of a tree can all ask one table instead of counting their insides again.
class BracketPairs {
public:
    // `text` must outlive the table; the pairs are found on the first question, which any
    // thread may ask.
    explicit BracketPairs(std::string_view text)
        : text_(text) {}

    // Where the group opened by the bracket at `segment[from - 1]` closes, as a position in
    // `segment` (a piece of the text); npos when it does not close inside the segment.
    std::size_t closing(std::string_view segment, std::size_t from) const;

private:
    static constexpr std::uint32_t unpaired = UINT32_MAX;

    void pair() const;
    static std::size_t countToClosing(std::string_view segment, std::size_t from);

    std::string_view text_;
    mutable std::vector<std::uint32_t> closes_;
    mutable std::once_flag paired_;
};

} // namespace velmora
