// Display LaTeX typeset at a size: the boxes of the formula, or the message that says why the
// text cannot be typeset. Results are kept in a bounded cache per (LaTeX, size, style), so
// lists that scroll do not typeset the same formula again.
#pragma once

#include "system/ui/math/MathAtom.hpp"
#include "system/ui/math/MathBox.hpp"

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace sys::ui::math {

struct MathFormula {
    std::optional<MathBox> box;
    // Set when the text cannot be typeset; `box` is then absent.
    std::optional<std::string> error;
};

// Parses and typesets without the cache.
MathFormula typesetLatex(std::string_view latex, double fontSize, MathStyle style);

// The least recently used formulas beyond the capacity are dropped.
class MathLayoutCache {
public:
    static constexpr std::size_t defaultCapacity = 512;

    explicit MathLayoutCache(std::size_t capacity = defaultCapacity)
        : capacity_(capacity) {}

    // The process-wide cache the math labels use.
    static MathLayoutCache& shared();

    // The typeset formula, from the cache when it holds it.
    std::shared_ptr<const MathFormula> formula(const std::string& latex, double fontSize,
                                               MathStyle style);
    std::size_t size() const;
    bool contains(const std::string& latex, double fontSize, MathStyle style) const;

private:
    struct Key {
        std::string latex;
        double fontSize;
        MathStyle style;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    using Entry = std::pair<Key, std::shared_ptr<const MathFormula>>;

    std::size_t capacity_;
    mutable std::mutex mutex_;
    std::list<Entry> recent_;
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
};

} // namespace sys::ui::math
