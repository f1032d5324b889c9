/*
 * Keeps a text and the attribute runs that cover it, with edits ending in `merge` so that equal
 * neighbours become one run. A range edit splits the runs at its ends, changes those inside and
 * merges again.
 */
#include "system/ui/AttributedString.hpp"

namespace sys::ui {

AttributedString::AttributedString(std::string text, TextAttributes attributes)
    : text_(std::move(text)) {
    // Empty text gets no run, so attributes passed with it are dropped.
    if (!text_.empty()) {
        runs_.push_back(Run{0, text_.size(), std::move(attributes)});
    }
}

std::optional<TextAttributes> AttributedString::attributesAt(std::size_t location) const {
    for (const Run& run : runs_) {
        if (location >= run.location && location < run.location + run.length) {
            return run.attributes;
        }
    }
    // For "abc", location 3 gives the last run's attributes and 4 gives none.
    if (!runs_.empty() && location == text_.size()) {
        return runs_.back().attributes;
    }
    return std::nullopt;
}

AttributedString::AttributedString(std::string text, std::vector<Run> runs)
    : text_(std::move(text))
    , runs_(std::move(runs)) {
    merge();
}

void AttributedString::append(const AttributedString& other) {
    const std::size_t offset = text_.size();
    text_ += other.text_;
    for (Run run : other.runs_) {
        run.location += offset;
        runs_.push_back(std::move(run));
    }
    merge();
}

void AttributedString::setAttributes(std::size_t location, std::size_t length,
                                     const TextAttributes& attributes) {
    modifyAttributes(location, length, [&](TextAttributes& a) { a = attributes; });
}

void AttributedString::splitAt(std::size_t position) {
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        Run& run = runs_[i];
        // Both bounds are strict, so a cut at a run's edge makes no empty run. A run at 0 of
        // length 10 cut at 4 becomes 0 with 4 and 4 with 6.
        if (position > run.location && position < run.location + run.length) {
            Run tail{position, run.location + run.length - position, run.attributes};
            run.length = position - run.location;
            runs_.insert(runs_.begin() + static_cast<long>(i) + 1, std::move(tail));
            // The insertion may have moved the runs, leaving `run` dangling, so the loop stops
            // here.
            return;
        }
    }
}

void AttributedString::merge() {
    std::vector<Run> merged;
    for (Run& run : runs_) {
        if (!merged.empty() && merged.back().attributes == run.attributes) {
            merged.back().length += run.length;
        } else {
            merged.push_back(std::move(run));
        }
    }
    runs_ = std::move(merged);
}

} // namespace sys::ui
