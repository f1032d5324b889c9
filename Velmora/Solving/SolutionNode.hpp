// A node of the tree built from one plain-text answer or step, and its rendering as LaTeX.
#pragma once

#include "Velmora/Solving/ChildReader.hpp"
#include "Velmora/Solving/SourceText.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {

// Inner nodes group pieces (a line, the inside of a bracket, the text before a keyword); leaves
// hold one construct each (a limit, integral or sum head, a root, a logarithm, a power, a
// bracket, a comparison, an arrow, or a run of plain text). A parent owns its children.
//
// A node can also be given a reader of its children instead of the children themselves: it reads
// them when first asked for them, and `toLatex()` renders them as the reader finds them without
// keeping them, so that rendering a long answer costs memory of its text rather than of its tree.
class SolutionNode {
public:
    // Receives the children of a node in order, as a reader finds them.
    class ChildSink {
    public:
        using Reader = std::function<void(ChildSink&)>;

        virtual void add(std::unique_ptr<SolutionNode> child) = 0;
        // A child standing for `value` whose own children `readChildren` gives (during this call
        // only); `isExponent` as for the constructor. `value` lies inside the text the reader
        // reads.
        virtual void addGroup(std::string_view value, bool isExponent,
                              const Reader& readChildren) = 0;

    protected:
        ChildSink() = default;
        ChildSink(const ChildSink&) = default;
        ChildSink& operator=(const ChildSink&) = default;
        ~ChildSink() = default;
    };

    static constexpr std::string_view PATTERN_INTEGRAL =
        R"((integral)([_]?)([^\^]*)([\^]?)([^\)]*[\)]?))";
    static constexpr std::string_view PATTERN_SQRT = R"((sqrt)([\(]?[\{]?[\s\S}]*))";
    static constexpr std::string_view PATTERN_LOG = R"((log)([\(]?[\{]?[\s\S}]*))";
    static constexpr std::string_view PATTERN_POWER =
        R"((\^)([^\{\(]*)([\(]?[\{]?)([^\}\)]*)([\}]?[\)]?))";

    // The words and symbols that become LaTeX commands, in the table's own order.
    static const std::vector<std::pair<std::string, std::string>>& convertDict();

    // A node that stands for `value`; `isExponent` marks the parsed inside of a parenthesised
    // exponent ("e^(2 x)"), which renders raised.
    explicit SolutionNode(std::string value, bool isExponent = false);
    // A node that stands for `piece` of the text `source` (see SourceText).
    SolutionNode(std::shared_ptr<const std::string> source, std::string_view piece,
                 bool isExponent = false);
    // A node that stands for `piece` of `source` and whose children `readChildren` gives, with
    // groups standing for pieces of `source`. The reader must stay valid for the node's life.
    SolutionNode(std::shared_ptr<const std::string> source, std::string_view piece,
                 ChildSink::Reader readChildren);

    SolutionNode(const SolutionNode&) = delete;
    SolutionNode& operator=(const SolutionNode&) = delete;

    const std::string& value() const { return value_.str(); }
    const std::vector<std::unique_ptr<SolutionNode>>& children() const;
    const SolutionNode* parent() const { return parent_; }
    bool isExponent() const { return isExponent_; }

    // Appends the child when its value is not empty; an empty one is dropped.
    void addChild(std::unique_ptr<SolutionNode> child);
    // Adds the children `read` gives; a group it gives stands for a piece of `source`.
    void addChildren(const ChildSink::Reader& read,
                     const std::shared_ptr<const std::string>& source);

    // The display LaTeX of the children; the node's own value is not part of it.
    std::string toLatex() const;

    std::string limitLatex(std::string_view value) const;
    std::string integralLatex(std::string_view value) const;
    std::string sumLatex(std::string_view value) const;
    std::string sqrtLatex(std::string_view value) const;
    std::string logLatex(std::string_view value) const;
    std::string powerLatex(std::string_view value) const;
    std::string textLatex(std::string_view value) const;

    struct Conversion {
        bool changed = false;
        std::string text;
    };
    // Replaces the known words and symbols of `convertDict` by their LaTeX.
    Conversion convert(std::string_view text) const;

private:
    class ChildAdder;
    class LatexWriter;

    // Hands the children to `sink`: read afresh when the node has a reader, else its own.
    void readChildren(LatexWriter& sink) const;
    // Reads the children into the node when it has a reader and has not read them yet.
    void readChildrenOnce() const;
    std::string leafLatex(std::string_view value) const;
    std::string converted(std::string_view text) const { return convert(text).text; }

    SourceText value_;
    // Filled by the reader on first use, which a const reading of the node may cause.
    mutable std::vector<std::unique_ptr<SolutionNode>> children_;
    const SolutionNode* parent_ = nullptr;
    bool isExponent_ = false;
    std::unique_ptr<const ChildReader<ChildSink>> reader_;
};

} // namespace velmora
