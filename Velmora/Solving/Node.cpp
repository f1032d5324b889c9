#include "Velmora/Solving/Node.hpp"

#include "Velmora/Solving/ConstructScanner.hpp"
#include "Velmora/Solving/TextOperations.hpp"
#include "Velmora/Solving/TrigGroup.hpp"

#include <algorithm>
#include <array>

namespace velmora {

namespace {

constexpr std::array<std::string_view, 12> trigCommands = {
    "\\sin ",  "\\cos ",  "\\tan ",  "\\cot ",    "\\sec ",    "\\csc ",
    "\\sinh ", "\\cosh ", "\\tanh ", "\\arcsin ", "\\arccos ", "\\arctan ",
};

std::string leafOrInput(const Node& node) {
    return node.children().empty() ? node.value() : node.wolframInputString();
}

// Counts the "{" and "}" nodes of a run; a run is complete when both reach a target.
struct BraceCount {
    int openings = 0;
    int closings = 0;

    void count(const Node& node) {
        if (node.valueText() == "{") {
            ++openings;
        } else if (node.valueText() == "}") {
            ++closings;
        }
    }
};

bool isRewritableTrigGroup(const Node::Nodes& nodes) {
    const auto commands = std::count_if(nodes.begin(), nodes.end(), [](const Node* node) {
        return Node::isTrigCommand(node->valueText());
    });
    return nodes.size() <= Node::maximumTrigGroupNodes &&
           static_cast<std::size_t>(commands) <= Node::maximumTrigCommandsInGroup;
}

// The plain-input form of a power run: "^", its exponent in parentheses.
std::string powerInput(const Node::Nodes& nodes) {
    std::string out;
    BraceCount braces;
    for (const Node* node : nodes) {
        const std::string_view value = node->valueText();
        if (!node->children().empty()) {
            out += node->wolframInputString();
        } else if (value == "^") {
            out += "^";
        } else if (value == "{") {
            braces.count(*node);
            if (braces.openings == 1) {
                out += "(";
            }
        } else if (value == "}") {
            braces.count(*node);
            if (braces.closings == braces.openings) {
                out += ")";
            }
        }
    }
    return out;
}

} // namespace

std::optional<Node::NodeType> Node::nodeType(int rawValue) {
    if (rawValue < 0 || rawValue > static_cast<int>(NodeType::se_equation)) {
        return std::nullopt;
    }
    return static_cast<NodeType>(rawValue);
}

const std::map<std::string, std::string>& Node::converterDict() {
    static const std::map<std::string, std::string> dict = {{"\\quad", ""}};
    return dict;
}

// Attaches what a reader gives to a node; a subtree becomes a node of its own, with the children
// its reader gives.
class Node::ChildAdder final : public ChildSink {
public:
    ChildAdder(const Node& parent, std::shared_ptr<const std::string> source)
        : parent_(parent)
        , source_(std::move(source)) {}

    void add(std::unique_ptr<Node> child) override {
        if (!child || child->text_.empty()) {
            return;
        }
        child->parent_ = &parent_;
        parent_.children_.push_back(std::move(child));
    }

    void addGroup(std::string_view inside, const Reader& readChildren) override {
        if (inside.empty()) {
            return;
        }
        auto group = std::make_unique<Node>(source_, inside);
        group->addChildren(readChildren, source_);
        add(std::move(group));
    }

private:
    const Node& parent_;
    std::shared_ptr<const std::string> source_;
};

// Writes the display text of the children handed to it, one after the other. The node's text is
// trimmed of blanks at both ends: a piece written while the node has written nothing else loses
// its leading blanks (a subtree's text is trimmed already), and the trailing blanks are cut at
// the end. Only the nodes of a trigonometric group being read are kept.
class Node::DisplayWriter final : public ChildSink {
public:
    DisplayWriter(std::string& out, std::shared_ptr<const std::string> source)
        : out_(out)
        , start_(out.size())
        , source_(std::move(source)) {}

    void add(std::unique_ptr<Node> child) override {
        if (!child || child->text_.empty()) {
            return;
        }
        kept_.push_back(std::move(child));
        write(*kept_.back());
    }

    void addGroup(std::string_view inside, const Reader& readChildren) override {
        if (inside.empty()) {
            return;
        }
        if (!group_.empty() || isTrigCommand(inside)) {
            // A subtree read into a trigonometric group is read whole.
            auto node = std::make_unique<Node>(source_, inside);
            node->addChildren(readChildren, source_);
            add(std::move(node));
            return;
        }
        ++written_;
        DisplayWriter nested(out_, source_);
        readChildren(nested);
        nested.finish();
        if (nested.written_ == 0) {
            writeText(inside);
        }
    }

    // A child held by its parent.
    void write(const Node& child) {
        ++written_;
        if (group_.empty() && !isTrigCommand(child.valueText())) {
            writeNode(child);
            release();
            return;
        }
        group_.push_back(&child);
        if (!isRewritableTrigGroup(group_)) {
            // A group too large to be rewritten safely: its nodes as they stand.
            for (const Node* node : group_) {
                writeNode(*node);
            }
            release();
            return;
        }
        reader_.add(child);
        if (const auto text = reader_.text(false)) {
            writeText(*text);
            release();
        }
    }

    // After the last child: a trigonometric group still open is written as it stands.
    void finish() {
        if (!group_.empty()) {
            writeText(reader_.text(true).value_or(""));
            release();
        }
        out_.resize(out_.size() - text::trailingBlankLength(std::string_view(out_).substr(start_)));
    }

private:
    void writeText(std::string_view piece) {
        if (out_.size() == start_) {
            piece.remove_prefix(text::leadingBlankLength(piece));
        }
        out_ += piece;
    }

    void writeNode(const Node& node) {
        if (node.isLeaf()) {
            writeText(node.valueText());
        } else {
            node.appendDisplayText(out_);
        }
    }

    // Ends the trigonometric group: its nodes are no longer needed.
    void release() {
        group_.clear();
        reader_ = TrigGroup();
        kept_.clear();
    }

    std::string& out_;
    std::size_t start_;
    std::shared_ptr<const std::string> source_;
    std::size_t written_ = 0;
    Nodes group_;
    TrigGroup reader_;
    std::vector<std::unique_ptr<Node>> kept_;
};

Node::Node(std::string value)
    : text_(std::move(value)) {}

Node::Node(std::shared_ptr<const std::string> source, std::string_view piece)
    : text_(std::move(source), piece) {}

Node::Node(std::shared_ptr<const std::string> source, std::string_view piece,
           ChildSink::Reader readChildren)
    : text_(source, piece)
    , reader_(std::make_unique<ChildReader>()) {
    reader_->read = std::move(readChildren);
    reader_->source = std::move(source);
}

const std::vector<std::unique_ptr<Node>>& Node::children() const {
    readChildrenOnce();
    return children_;
}

void Node::readChildrenOnce() const {
    if (reader_) {
        std::call_once(reader_->once, [this] {
            ChildAdder adder(*this, reader_->source);
            reader_->read(adder);
        });
    }
}

void Node::attach(std::unique_ptr<Node> node, Node& parent) {
    parent.readChildrenOnce();
    parent.reader_.reset();
    ChildAdder(parent, nullptr).add(std::move(node));
}

void Node::addChildren(const ChildSink::Reader& read,
                       const std::shared_ptr<const std::string>& source) {
    readChildrenOnce();
    reader_.reset();
    ChildAdder adder(*this, source);
    read(adder);
}

bool Node::isTrigCommand(std::string_view text) {
    if (!text::contains(text, "\\")) {
        return false;
    }
    return std::find(trigCommands.begin(), trigCommands.end(), text) != trigCommands.end();
}

bool Node::isEquationSystem(std::string_view text) {
    return text::partCount(text, "\\\\") >= 2 && text::partCount(text, "=") > 1;
}

std::string Node::displayText() const {
    std::string out;
    appendDisplayText(out);
    return parent_ ? out : rootDisplayPass(std::move(out));
}

void Node::appendDisplayText(std::string& out) const {
    DisplayWriter writer(out, reader_ ? reader_->source : nullptr);
    if (reader_) {
        reader_->read(writer);
    } else {
        for (const auto& child : children_) {
            writer.write(*child);
        }
    }
    writer.finish();
}

std::optional<std::string> Node::trigGroupText(const Nodes& nodes, bool final) {
    TrigGroup reader;
    for (const Node* node : nodes) {
        reader.add(*node);
    }
    return reader.text(final);
}

std::string Node::rootDisplayPass(std::string text) {
    for (int pass = 0; pass < maximumRootIndexMoves; ++pass) {
        const auto g = ConstructScanner::rootIndexGroups(text);
        if (g.size() != 5) {
            break;
        }
        // The match runs from the root sign to the end of the text, so it is the text's tail.
        const std::size_t start =
            text.size() - (g[0].size() + g[1].size() + g[2].size() + g[3].size() + g[4].size());
        text = text.substr(0, start) + "^{" + g[2] + "} \\sqrt" + g[4];
    }
    return text;
}

std::string Node::wolframInputString() const {
    if (isEquationSystem(valueText())) {
        std::vector<std::string> equations(1);
        for (const auto& child : children()) {
            if (child->isLeaf() && child->valueText() == "\\\\ ") {
                equations.emplace_back();
            } else {
                equations.back() += leafOrInput(*child);
            }
        }
        if (equations.size() < 2) {
            return "";
        }
        std::string joined;
        for (const auto& equation : equations) {
            joined = joined.empty() ? equation : joined + " , " + equation;
        }
        return joined;
    }

    enum class Mode { normal, limit, sum, power, trig, fraction };
    Mode mode = Mode::normal;
    std::string out;
    Nodes parameters, body, powerRun, trigRun, fractionRun;
    BraceCount sumBraces, powerBraces, fractionBraces;
    TrigGroup trigReader;

    for (const auto& owned : children()) {
        const Node& child = *owned;
        const std::string_view value = child.valueText();
        if (mode == Mode::limit || (mode == Mode::normal && value == "\\lim ")) {
            mode = Mode::limit;
            if (parameters.size() <= 4) {
                if (value == "\\lim ") {
                    body.push_back(&child);
                }
                parameters.push_back(&child);
            } else if (value == "=") {
                if (const auto limit = convertLimitChildren(parameters, body)) {
                    out += *limit + " =";
                    parameters.clear();
                    body.clear();
                    mode = Mode::normal;
                }
            } else {
                body.push_back(&child);
            }
        } else if (mode == Mode::sum || (mode == Mode::normal && value == "\\sum ")) {
            out += value;
            sumBraces.count(child);
            const bool closed = sumBraces.openings > 1 && sumBraces.openings == sumBraces.closings;
            if (closed) {
                sumBraces = {};
            }
            mode = closed ? Mode::normal : Mode::sum;
        } else if (mode == Mode::power || (mode == Mode::normal && value == "^")) {
            powerRun.push_back(&child);
            powerBraces.count(child);
            if (powerBraces.openings > 0 && powerBraces.openings == powerBraces.closings) {
                out += powerInput(powerRun);
                powerRun.clear();
                powerBraces = {};
                mode = Mode::normal;
            } else {
                mode = Mode::power;
            }
        } else if (mode == Mode::trig || (mode == Mode::normal && isTrigCommand(value))) {
            trigRun.push_back(&child);
            if (!isRewritableTrigGroup(trigRun)) {
                for (const Node* node : trigRun) {
                    out += leafOrInput(*node);
                }
                trigRun.clear();
                trigReader = TrigGroup();
                mode = Mode::normal;
                continue;
            }
            trigReader.add(child);
            if (const auto text = trigReader.text(false)) {
                out += *text;
                trigRun.clear();
                trigReader = TrigGroup();
                mode = Mode::normal;
            } else {
                mode = Mode::trig;
            }
        } else if (mode == Mode::fraction || (mode == Mode::normal && value == "\\frac ")) {
            fractionRun.push_back(&child);
            fractionBraces.count(child);
            if (fractionBraces.openings == 2 && fractionBraces.closings == 2) {
                out += joinedChildrenInput(fractionRun).value_or("");
                fractionRun.clear();
                fractionBraces = {};
                mode = Mode::normal;
            } else {
                mode = Mode::fraction;
            }
        } else {
            out += leafOrInput(child);
        }
    }

    switch (mode) {
    case Mode::fraction:
        out += joinedChildrenInput(fractionRun).value_or("");
        break;
    case Mode::trig:
        out += trigReader.text(true).value_or("");
        break;
    case Mode::limit:
        out += convertLimitChildren(parameters, body).value_or("");
        break;
    case Mode::normal:
    case Mode::sum:
    case Mode::power:
        break;
    }
    return out;
}

std::optional<std::string> Node::joinedChildrenInput(const Nodes& nodes) {
    if (nodes.empty()) {
        return std::nullopt;
    }
    std::string out;
    int openings = 0;
    for (const Node* node : nodes) {
        const std::string_view value = node->valueText();
        if (!node->isLeaf()) {
            out += node->wolframInputString();
        } else if (value == "{") {
            out += "(";
            ++openings;
        } else if (value == "}") {
            out += ")";
            if (openings == 1) {
                out += " / ";
            }
        }
    }
    return out;
}

std::optional<std::string> Node::convertLimitChildren(const Nodes& parameters, const Nodes& body) {
    std::string tail;
    if (parameters.size() >= 5 && parameters[3]->children().size() >= 3) {
        const auto& group = parameters[3]->children();
        tail = " as " + group[0]->value() + (group[1]->valueText() == "\\leftarrow " ? "<-" : "->");
        for (std::size_t index = 2; index < group.size(); ++index) {
            tail += group[index]->valueText();
        }
    }

    std::string head;
    Nodes fraction;
    BraceCount braces;
    for (const Node* node : body) {
        if (!fraction.empty() || (node->isLeaf() && node->valueText() == "\\frac ")) {
            fraction.push_back(node);
            braces.count(*node);
            if (braces.openings == 2 && braces.closings == 2) {
                head += joinedChildrenInput(fraction).value_or("");
                fraction.clear();
                braces = {};
            }
        } else if (node->isLeaf() && node->valueText() == "\\lim ") {
            head += " lim ";
        } else {
            head += leafOrInput(*node);
        }
    }
    if (head.empty() || tail.empty()) {
        return std::nullopt;
    }
    return head + tail;
}

} // namespace velmora
