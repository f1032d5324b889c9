#include "Velmora/Solving/Node.hpp"

#include "Velmora/Solving/ConstructScanner.hpp"
#include "Velmora/Solving/TextOperations.hpp"
#include "Velmora/Solving/TrigGroup.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace velmora {

namespace {

constexpr std::array<std::string_view, 12> trigCommands = {
    "\\sin ",  "\\cos ",  "\\tan ",  "\\cot ",    "\\sec ",    "\\csc ",
    "\\sinh ", "\\cosh ", "\\tanh ", "\\arcsin ", "\\arccos ", "\\arctan ",
};

std::string leafOrInput(const Node& node) {
    return node.isLeaf() ? node.value() : node.wolframInputString();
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

// The plain-input form of a fraction ("\frac " and two brace groups), written node by node: a
// subtree in plain-input form, each brace as a parenthesis and " / " after the first group.
class FractionInput {
public:
    void add(const Node& node) {
        ++nodes_;
        run_.count(node);
        const std::string_view value = node.valueText();
        if (!node.isLeaf()) {
            text_ += node.wolframInputString();
        } else if (value == "{") {
            text_ += "(";
            ++openings_;
        } else if (value == "}") {
            text_ += ")";
            if (openings_ == 1) {
                text_ += " / ";
            }
        }
    }

    bool empty() const { return nodes_ == 0; }
    // Whether the second group has closed.
    bool complete() const { return run_.openings == 2 && run_.closings == 2; }
    // The text written so far; nothing before the first node.
    std::optional<std::string> text() const {
        return empty() ? std::nullopt : std::optional<std::string>(text_);
    }
    // The text written so far, starting a new fraction.
    std::string take() { return std::exchange(*this, {}).text_; }

private:
    std::size_t nodes_ = 0;
    BraceCount run_;
    int openings_ = 0;
    std::string text_;
};

// The plain-input form of a power, written node by node: "^", its exponent in parentheses.
class PowerInput {
public:
    void add(const Node& node) {
        run_.count(node);
        const std::string_view value = node.valueText();
        if (!node.isLeaf()) {
            text_ += node.wolframInputString();
        } else if (value == "^") {
            text_ += "^";
        } else if (value == "{") {
            exponent_.count(node);
            if (exponent_.openings == 1) {
                text_ += "(";
            }
        } else if (value == "}") {
            exponent_.count(node);
            if (exponent_.closings == exponent_.openings) {
                text_ += ")";
            }
        }
    }

    // Whether a brace has opened and every one has closed.
    bool complete() const { return run_.openings > 0 && run_.openings == run_.closings; }
    // The text written so far, starting a new power.
    std::string take() { return std::exchange(*this, {}).text_; }

private:
    BraceCount run_;
    BraceCount exponent_;
    std::string text_;
};

bool isRewritableTrigGroup(const Node::Nodes& nodes) {
    const auto commands = std::count_if(nodes.begin(), nodes.end(), [](const Node* node) {
        return Node::isTrigCommand(node->valueText());
    });
    return nodes.size() <= Node::maximumTrigGroupNodes &&
           static_cast<std::size_t>(commands) <= Node::maximumTrigCommandsInGroup;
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

// Takes the children a reader hands over one at a time, keeping them only while a run of the
// writer still points at them. A subtree is handed on unread: it reads its own children when it
// is written.
class Node::Writer : public ChildSink {
public:
    explicit Writer(std::shared_ptr<const std::string> source)
        : source_(std::move(source)) {}

    void add(std::unique_ptr<Node> child) final {
        if (!child || child->text_.empty()) {
            return;
        }
        kept_.push_back(std::move(child));
        write(*kept_.back());
        if (!holdsChildren()) {
            kept_.clear();
        }
    }

    void addGroup(std::string_view inside, const Reader& readChildren) final {
        add(std::make_unique<Node>(source_, inside, readChildren));
    }

    // A child, held by its parent or by the writer.
    virtual void write(const Node& child) = 0;

protected:
    Writer(const Writer&) = default;
    Writer& operator=(const Writer&) = default;
    ~Writer() = default;

    // Whether the writer still points at a child written before.
    virtual bool holdsChildren() const = 0;

private:
    std::shared_ptr<const std::string> source_;
    std::vector<std::unique_ptr<Node>> kept_;
};

// Writes the display text of the children handed to it, one after the other. The node's text is
// trimmed of blanks at both ends: a piece written while the node has written nothing else loses
// its leading blanks (a subtree's text is trimmed already), and the trailing blanks are cut at
// the end.
class Node::DisplayWriter final : public Writer {
public:
    DisplayWriter(std::string& out, std::shared_ptr<const std::string> source)
        : Writer(std::move(source))
        , out_(out)
        , start_(out.size()) {}

    void write(const Node& child) override {
        if (group_.empty() && !isTrigCommand(child.valueText())) {
            writeNode(child);
            return;
        }
        group_.push_back(&child);
        if (!isRewritableTrigGroup(group_)) {
            // A group too large to be rewritten safely: its nodes as they stand.
            for (const Node* node : group_) {
                writeNode(*node);
            }
            endGroup();
            return;
        }
        reader_.add(child);
        if (const auto text = reader_.text(false)) {
            writeText(*text);
            endGroup();
        }
    }

    // After the last child: a trigonometric group still open is written as it stands.
    void finish() {
        if (!group_.empty()) {
            writeText(reader_.text(true).value_or(""));
            endGroup();
        }
        out_.resize(out_.size() - text::trailingBlankLength(std::string_view(out_).substr(start_)));
    }

private:
    bool holdsChildren() const override { return !group_.empty(); }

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

    void endGroup() {
        group_.clear();
        reader_ = TrigGroup();
    }

    std::string& out_;
    std::size_t start_;
    Nodes group_;
    TrigGroup reader_;
};

Node::Node(std::string value)
    : text_(std::move(value)) {}

Node::Node(std::shared_ptr<const std::string> source, std::string_view piece)
    : text_(std::move(source), piece) {}

Node::Node(std::shared_ptr<const std::string> source, std::string_view piece,
           ChildSink::Reader readChildren)
    : text_(source, piece)
    , reader_(std::make_unique<const ChildReader<ChildSink>>(std::move(readChildren),
                                                             std::move(source))) {}

const std::vector<std::unique_ptr<Node>>& Node::children() const {
    readChildrenOnce();
    return children_;
}

void Node::readChildrenOnce() const {
    if (reader_) {
        ChildAdder adder(*this, reader_->source());
        reader_->readOnce(adder);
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
    DisplayWriter writer(out, reader_ ? reader_->source() : nullptr);
    readChildren(writer);
    writer.finish();
}

void Node::readChildren(Writer& writer) const {
    if (reader_) {
        reader_->read(writer);
        return;
    }
    for (const auto& child : children_) {
        writer.write(*child);
    }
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

// Reads the subscript group of a limit ("x", the arrow, the point) into the tail of its plain
// form, " as x->0": its first child, "<-" or "->" for its second, the others as they stand.
class Node::LimitTailWriter final : public Writer {
public:
    using Writer::Writer;

    void write(const Node& child) override {
        if (children_ == 0) {
            variable_ = child.value();
        } else if (children_ == 1) {
            arrow_ = child.valueText() == "\\leftarrow " ? "<-" : "->";
        } else {
            point_ += child.valueText();
        }
        ++children_;
    }

    // Nothing for a group of fewer than three children.
    std::string finish() const {
        return children_ >= 3 ? " as " + variable_ + std::string(arrow_) + point_ : std::string();
    }

private:
    bool holdsChildren() const override { return false; }

    std::size_t children_ = 0;
    std::string variable_;
    std::string_view arrow_;
    std::string point_;
};

// Reads a limit node by node into its plain form: the head from its body ("\lim " becomes
// " lim ", a fraction its plain form, any other node its own), the tail from its fourth
// parameter, the subscript group. Each node is read into the text as it comes; none is kept.
class Node::LimitReader {
public:
    void addParameter(const Node& node) {
        if (parameters_++ == 3) {
            LimitTailWriter writer(node.reader_ ? node.reader_->source() : nullptr);
            node.readChildren(writer);
            tail_ = writer.finish();
        }
    }

    void addBody(const Node& node) {
        if (!fraction_.empty() || (node.isLeaf() && node.valueText() == "\\frac ")) {
            fraction_.add(node);
            if (fraction_.complete()) {
                head_ += fraction_.take();
            }
        } else if (node.isLeaf() && node.valueText() == "\\lim ") {
            head_ += " lim ";
        } else {
            head_ += leafOrInput(node);
        }
    }

    std::size_t parameterCount() const { return parameters_; }

    // Nothing while the head or the tail is empty (a fraction still open is not part of it).
    std::optional<std::string> text() const {
        if (parameters_ < 5 || head_.empty() || tail_.empty()) {
            return std::nullopt;
        }
        return head_ + tail_;
    }

private:
    std::size_t parameters_ = 0;
    std::string tail_;
    std::string head_;
    FractionInput fraction_;
};

// Writes the plain-input form of an equation system: the rows, cut at the row breaks, joined by
// commas.
class Node::EquationsWriter final : public Writer {
public:
    using Writer::Writer;

    void write(const Node& child) override {
        if (child.isLeaf() && child.valueText() == "\\\\ ") {
            joinEquation();
            current_.clear();
            ++rows_;
        } else {
            current_ += leafOrInput(child);
        }
    }

    std::string finish() {
        if (rows_ < 2) {
            return "";
        }
        joinEquation();
        return std::move(joined_);
    }

private:
    bool holdsChildren() const override { return false; }

    // A row that follows only empty rows is written without a comma before it.
    void joinEquation() {
        if (!joined_.empty()) {
            joined_ += " , ";
        }
        joined_ += current_;
    }

    std::string joined_;
    std::string current_;
    std::size_t rows_ = 1;
};

// Writes the plain-input form of the children handed to it. Limits, sums, powers and fractions
// are written node by node as they come; only the nodes of a trigonometric group are kept until
// the group can be rewritten.
class Node::InputWriter final : public Writer {
public:
    using Writer::Writer;

    void write(const Node& child) override {
        const std::string_view value = child.valueText();
        if (mode_ == Mode::limit || (mode_ == Mode::normal && value == "\\lim ")) {
            mode_ = Mode::limit;
            if (limit_.parameterCount() <= 4) {
                if (value == "\\lim ") {
                    limit_.addBody(child);
                }
                limit_.addParameter(child);
            } else if (value == "=") {
                if (const auto limit = limit_.text()) {
                    out_ += *limit + " =";
                    limit_ = LimitReader();
                    mode_ = Mode::normal;
                }
            } else {
                limit_.addBody(child);
            }
        } else if (mode_ == Mode::sum || (mode_ == Mode::normal && value == "\\sum ")) {
            out_ += value;
            sumBraces_.count(child);
            const bool closed =
                sumBraces_.openings > 1 && sumBraces_.openings == sumBraces_.closings;
            if (closed) {
                sumBraces_ = {};
            }
            mode_ = closed ? Mode::normal : Mode::sum;
        } else if (mode_ == Mode::power || (mode_ == Mode::normal && value == "^")) {
            power_.add(child);
            if (power_.complete()) {
                out_ += power_.take();
                mode_ = Mode::normal;
            } else {
                mode_ = Mode::power;
            }
        } else if (mode_ == Mode::trig || (mode_ == Mode::normal && isTrigCommand(value))) {
            trigRun_.push_back(&child);
            if (!isRewritableTrigGroup(trigRun_)) {
                for (const Node* node : trigRun_) {
                    out_ += leafOrInput(*node);
                }
                trigRun_.clear();
                trigReader_ = TrigGroup();
                mode_ = Mode::normal;
                return;
            }
            trigReader_.add(child);
            if (const auto text = trigReader_.text(false)) {
                out_ += *text;
                trigRun_.clear();
                trigReader_ = TrigGroup();
                mode_ = Mode::normal;
            } else {
                mode_ = Mode::trig;
            }
        } else if (mode_ == Mode::fraction || (mode_ == Mode::normal && value == "\\frac ")) {
            fraction_.add(child);
            if (fraction_.complete()) {
                out_ += fraction_.take();
                mode_ = Mode::normal;
            } else {
                mode_ = Mode::fraction;
            }
        } else {
            out_ += leafOrInput(child);
        }
    }

    // After the last child: a run still open is rewritten as it stands.
    std::string finish() {
        switch (mode_) {
        case Mode::fraction:
            out_ += fraction_.text().value_or("");
            break;
        case Mode::trig:
            out_ += trigReader_.text(true).value_or("");
            break;
        case Mode::limit:
            out_ += limit_.text().value_or("");
            break;
        case Mode::normal:
        case Mode::sum:
        case Mode::power:
            break;
        }
        return std::move(out_);
    }

private:
    enum class Mode { normal, limit, sum, power, trig, fraction };

    bool holdsChildren() const override { return !trigRun_.empty(); }

    Mode mode_ = Mode::normal;
    std::string out_;
    LimitReader limit_;
    Nodes trigRun_;
    PowerInput power_;
    FractionInput fraction_;
    BraceCount sumBraces_;
    TrigGroup trigReader_;
};

std::string Node::wolframInputString() const {
    const auto source = reader_ ? reader_->source() : nullptr;
    if (isEquationSystem(valueText())) {
        EquationsWriter writer(source);
        readChildren(writer);
        return writer.finish();
    }
    InputWriter writer(source);
    readChildren(writer);
    return writer.finish();
}

std::optional<std::string> Node::joinedChildrenInput(const Nodes& nodes) {
    FractionInput fraction;
    for (const Node* node : nodes) {
        fraction.add(*node);
    }
    return fraction.text();
}

std::optional<std::string> Node::convertLimitChildren(const Nodes& parameters, const Nodes& body) {
    LimitReader limit;
    for (const Node* node : parameters) {
        limit.addParameter(*node);
    }
    for (const Node* node : body) {
        limit.addBody(*node);
    }
    return limit.text();
}

} // namespace velmora
