// The rewriting of a run of trigonometric commands and their arguments, node by node.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora {

class Node;

// Reads a group that starts with a trigonometric command ("\sin ") one node at a time. A
// command met after the group's first node opens a group of its own inside the current one,
// which takes every following leaf until its argument ends. An argument ends at a leaf with an
// operator ("+", "=", "\leq", ...); the argument read so far then gets parentheses.
//
// Each node is read once, so a group costs time linear in its nodes times the number of
// commands open at once.
class TrigGroup {
public:
    void add(const Node& node);

    // The group's text once the argument of its first command has ended, or with `final` (the
    // group's last node has been read) whatever it holds; nothing before.
    std::optional<std::string> text(bool final) const;

private:
    struct Level {
        std::string out;
        std::string argument;
        bool inPower = false;
        bool ended = false;
    };

    // The text from the group at `from` inwards.
    std::optional<std::string> text(bool final, std::size_t from) const;

    // levels_[0] is the group; every further level is the group opened inside the one before.
    std::vector<Level> levels_;
};

} // namespace velmora
