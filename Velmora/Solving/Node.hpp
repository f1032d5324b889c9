// A node of the token tree cut from rewritten LaTeX, and its reading back as display text.
#pragma once

#include "Velmora/Solving/ChildReader.hpp"
#include "Velmora/Solving/SourceText.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Each node holds a piece of the source text; bracket groups become subtrees. Reading the tree
// back trims the inside of every group, puts parentheses around the arguments of trigonometric
// functions and moves the index of an n-th root in front of the root sign. A subtree inside a
// trigonometric argument is written in the answer service's plain-input notation instead.
//
// A node can also be given a reader of its children instead of the children themselves: it reads
// them when first asked for them, while `displayText()` and `wolframInputString()` write them
// as the reader finds them, keeping only the nodes of a trigonometric group still open (at most
// 64), so that reading back a long text costs memory of its text rather than of its tree.
class Node {
public:
    // Receives the children of a node in order, as a reader finds them.
    class ChildSink {
    public:
        // Gives at least one child for a piece that is not empty. A sink may keep the reader of
        // a group in a node of its own while the read goes on, so that reader reads only what
        // it captured by value and what outlives the read.
        using Reader = std::function<void(ChildSink&)>;

        virtual void add(std::unique_ptr<Node> child) = 0;
        // A subtree standing for `inside` whose children `readChildren` gives. `inside` lies
        // inside the text the reader reads.
        virtual void addGroup(std::string_view inside, const Reader& readChildren) = 0;

    protected:
        ChildSink() = default;
        ChildSink(const ChildSink&) = default;
        ChildSink& operator=(const ChildSink&) = default;
        ~ChildSink() = default;
    };

    enum class NodeType : int {
        general = 0,
        trig_value = 1,
        limit_params = 2,
        limit_equation = 3,
        se_equation = 4,
    };
    static std::optional<NodeType> nodeType(int rawValue);

    static constexpr std::string_view PATTERN_DERIVATIVE =
        R"(([^\^]?)([ ]? \^)([ ]?[\(]?[\{]?[ ]?\\prime[ \\prime]*[\)]?[\}]?[ ]?\()([^\)]*)(\)))";
    static constexpr std::string_view PATTERN_DEGREES =
        R"(\\[a-z]{3,6}[^\(\)]*\([^\)]*([ ]?\)\^[ ]?[\{\(]?[ ]?\\circ[ ]?[\)\}]?))";
    static constexpr std::string_view PATTERN_INTEGRAL = R"((\\int )([^d=<>]*)(d[ ]?x))";
    static constexpr std::string_view PATTERN_SQRT_PLUS = R"((\\sqrt[ ]*\[)([^\]]*)(\])([\s\S]*))";

    static const std::map<std::string, std::string>& converterDict();

    // A trigonometric group is rewritten only while it stays this small; a longer one (which no
    // real problem has) is written out as it stands. Its rewriting costs time linear in its
    // nodes times the commands open inside one another, which the bound keeps small.
    static constexpr std::size_t maximumTrigGroupNodes = 64;
    static constexpr std::size_t maximumTrigCommandsInGroup = 8;
    // At most this many n-th root indices are moved in front of their root sign.
    static constexpr int maximumRootIndexMoves = 64;

    explicit Node(std::string value);
    // A node that stands for `piece` of the text `source` (see SourceText).
    Node(std::shared_ptr<const std::string> source, std::string_view piece);
    // A node that stands for `piece` of `source` and whose children `readChildren` gives, with
    // subtrees standing for pieces of `source`. The reader must stay valid for the node's life.
    Node(std::shared_ptr<const std::string> source, std::string_view piece,
         ChildSink::Reader readChildren);

    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& value() const { return text_.str(); }
    // The value without copying a group's text out of the source.
    std::string_view valueText() const { return text_.view(); }
    const std::vector<std::unique_ptr<Node>>& children() const;
    const Node* parent() const { return parent_; }
    // Whether the node has no children; a node with a reader is asked without reading them.
    bool isLeaf() const { return reader_ ? text_.empty() : children_.empty(); }
    NodeType type() const { return type_; }

    // Appends `node` as the last child of `parent`; a node with an empty value is dropped.
    static void attach(std::unique_ptr<Node> node, Node& parent);
    // Attaches the children `read` gives; a subtree it gives stands for a piece of `source`.
    void addChildren(const ChildSink::Reader& read,
                     const std::shared_ptr<const std::string>& source);

    std::string displayText() const;
    std::string wolframInputString() const;

    using Nodes = std::vector<const Node*>;
    static std::optional<std::string> trigGroupText(const Nodes& nodes, bool final);
    static std::optional<std::string> convertLimitChildren(const Nodes& parameters,
                                                           const Nodes& body);
    static std::optional<std::string> joinedChildrenInput(const Nodes& nodes);
    static std::string rootDisplayPass(std::string text);

    static bool isTrigCommand(std::string_view text);
    static bool isEquationSystem(std::string_view text);

private:
    class ChildAdder;
    class Writer;
    class DisplayWriter;
    class EquationsWriter;
    class LimitTailWriter;
    class LimitReader;
    class InputWriter;

    // Appends the display text to `out`, in one buffer for the whole tree.
    void appendDisplayText(std::string& out) const;
    // Hands the children to `writer`: read afresh when the node has a reader, else its own.
    void readChildren(Writer& writer) const;
    // Reads the children into the node when it has a reader and has not read them yet.
    void readChildrenOnce() const;

    SourceText text_;
    // Filled by the reader on first use, which a const reading of the node may cause.
    mutable std::vector<std::unique_ptr<Node>> children_;
    const Node* parent_ = nullptr;
    NodeType type_ = NodeType::general;
    std::unique_ptr<const ChildReader<ChildSink>> reader_;
};

} // namespace velmora
