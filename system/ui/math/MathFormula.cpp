/*
 * Turns LaTeX text into a typeset formula and remembers recent results. Parsing and typesetting
 * report trouble by exception; typesetLatex turns their own two exception types into a message, so
 * a bad formula becomes an ordinary result and is cached like a good one. The cache pairs a list
 * in order of use with an index into it, both guarded by one mutex.
 */
#include "system/ui/math/MathFormula.hpp"

#include "system/ui/math/MathParser.hpp"
#include "system/ui/math/MathTypesetter.hpp"

#include <functional>

namespace sys::ui::math {

MathFormula typesetLatex(std::string_view latex, double fontSize, MathStyle style) {
    const MathFont* font = MathFont::shared();
    if (!font) {
        return {std::nullopt, "The math font Latin Modern Math is not installed"};
    }
    try {
        const MathList list = parseLatex(latex);
        return {MathTypesetter(*font, fontSize).typeset(list, style), std::nullopt};
    } catch (const MathParseError& error) {
        return {std::nullopt,
                std::string(error.what()) + " (at byte " + std::to_string(error.offset()) + ")"};
    } catch (const MathTypesetError& error) {
        return {std::nullopt, error.what()};
    }
}

MathLayoutCache& MathLayoutCache::shared() {
    static MathLayoutCache cache;
    return cache;
}

// Must use the same three fields as the key's equality, or equal keys could land in different
// buckets.
std::size_t MathLayoutCache::KeyHash::operator()(const Key& key) const {
    const std::size_t text = std::hash<std::string>()(key.latex);
    const std::size_t size = std::hash<double>()(key.fontSize);
    return text ^ (size * 31 + static_cast<std::size_t>(key.style));
}

std::shared_ptr<const MathFormula> MathLayoutCache::formula(const std::string& latex,
                                                            double fontSize, MathStyle style) {
    Key key{latex, fontSize, style};
    {
        std::lock_guard lock(mutex_);
        if (const auto found = index_.find(key); found != index_.end()) {
            // Splicing moves the entry to the front without invalidating the iterator the index
            // holds.
            recent_.splice(recent_.begin(), recent_, found->second);
            return found->second->second;
        }
    }
    // Typesets without the lock, so other lookups do not wait. Two threads may make the same
    // formula; the second look keeps the first one stored.
    auto made = std::make_shared<const MathFormula>(typesetLatex(latex, fontSize, style));
    std::lock_guard lock(mutex_);
    if (const auto found = index_.find(key); found != index_.end()) {
        return found->second->second;
    }
    recent_.emplace_front(key, made);
    index_.emplace(std::move(key), recent_.begin());
    while (recent_.size() > capacity_) {
        // The index entry goes first, because its key is read from the list entry about to be
        // dropped.
        index_.erase(recent_.back().first);
        recent_.pop_back();
    }
    return made;
}

std::size_t MathLayoutCache::size() const {
    std::lock_guard lock(mutex_);
    return recent_.size();
}

bool MathLayoutCache::contains(const std::string& latex, double fontSize, MathStyle style) const {
    std::lock_guard lock(mutex_);
    return index_.contains(Key{latex, fontSize, style});
}

} // namespace sys::ui::math
