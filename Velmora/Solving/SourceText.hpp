// The text a tree node stands for: its own string, or a piece of the text that the whole tree
// was read from.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace velmora {

// A group nested in other groups stands for a piece of every group around it. Holding each of
// those pieces as a string of its own would cost memory of the text's length times its nesting
// depth, so a group keeps a view into the shared source text and copies its piece out only
// when someone reads it as a string.
class SourceText {
public:
    explicit SourceText(std::string text)
        : owned_(std::move(text)) {}

    // `piece` lies inside `*source`.
    SourceText(std::shared_ptr<const std::string> source, std::string_view piece)
        : source_(std::move(source))
        , piece_(piece) {}

    SourceText(const SourceText&) = delete;
    SourceText& operator=(const SourceText&) = delete;

    std::string_view view() const { return source_ ? piece_ : std::string_view(owned_); }
    bool empty() const { return view().empty(); }

    // The text as a string: copied out of the source on the first call (from any thread).
    const std::string& str() const {
        if (source_) {
            std::call_once(copied_, [this] { owned_.assign(piece_); });
        }
        return owned_;
    }

private:
    std::shared_ptr<const std::string> source_;
    std::string_view piece_;
    mutable std::string owned_;
    mutable std::once_flag copied_;
};

} // namespace velmora
