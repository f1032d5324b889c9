/*
 * Answers where a bracket closes from a table filled once under a `call_once`, with one stack of
 * open positions per bracket kind. Texts too long for the table's 32-bit positions are counted
 * through on each question instead.
 */
#include "Velmora/Solving/BracketPairs.hpp"

#include <array>

namespace velmora {

namespace {

// A kind is an index into both strings, so their order must match.
constexpr std::string_view openings = "([{";
constexpr std::string_view closings = ")]}";

} // namespace

std::size_t BracketPairs::closing(std::string_view segment, std::size_t from) const {
    if (text_.size() >= unpaired) {
        return countToClosing(segment, from);
    }
    std::call_once(paired_, [this] { pair(); });
    const auto base = static_cast<std::size_t>(segment.data() - text_.data());
    // The table holds positions in the whole text: in "a(b[c)d]" the "(" at 1 closes at 5 and the
    // "[" at 3 at 7. `segment` must view that same text, and `from` must be at least 1.
    const std::uint32_t close = closes_[base + from - 1];
    if (close == unpaired || close - base >= segment.size()) {
        return std::string_view::npos;
    }
    return close - base;
}

void BracketPairs::pair() const {
    closes_.assign(text_.size(), unpaired);
    std::array<std::vector<std::uint32_t>, 3> open;
    for (std::size_t position = 0; position < text_.size(); ++position) {
        if (const auto kind = openings.find(text_[position]); kind != std::string_view::npos) {
            open[kind].push_back(static_cast<std::uint32_t>(position));
        } else if (const auto kind = closings.find(text_[position]);
                   kind != std::string_view::npos && !open[kind].empty()) {
            closes_[open[kind].back()] = static_cast<std::uint32_t>(position);
            open[kind].pop_back();
        }
    }
}

std::size_t BracketPairs::countToClosing(std::string_view segment, std::size_t from) {
    const auto kind = openings.find(segment[from - 1]);
    std::size_t depth = 1;
    for (std::size_t position = from; position < segment.size(); ++position) {
        if (segment[position] == openings[kind]) {
            ++depth;
        } else if (segment[position] == closings[kind] && --depth == 0) {
            return position;
        }
    }
    return std::string_view::npos;
}

} // namespace velmora
