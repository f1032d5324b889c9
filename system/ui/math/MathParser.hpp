// Reads display LaTeX into a math list in one pass over the text. Unknown commands, unbalanced
// braces, misplaced & or \\, double scripts and nesting deeper than `maximumNesting` are errors:
// the label shows nothing for a formula it cannot read, and its callers decide from that error.
#pragma once

#include "system/ui/math/MathAtom.hpp"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sys::ui::math {

inline constexpr int maximumNesting = 100;

class MathParseError : public std::runtime_error {
public:
    MathParseError(const std::string& message, std::size_t offset)
        : std::runtime_error(message)
        , offset_(offset) {}
    // The byte of the text where reading stopped.
    std::size_t offset() const { return offset_; }

private:
    std::size_t offset_;
};

// The formula of the text; rows separated by \\ (and columns by &) outside any environment
// become a table of display-style rows. Throws MathParseError.
MathList parseLatex(std::string_view latex);

} // namespace sys::ui::math
