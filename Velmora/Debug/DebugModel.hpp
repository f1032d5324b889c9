// The developer's debug menu: pages of rows, each row naming the cell that draws it, the value
// that configures the cell, whether it can be selected and what selecting it does.
#pragma once

#include "system/ui/TableViewCell.hpp"
#include "system/ui/ViewController.hpp"

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace velmora {

struct DebugAction {
    struct Push {
        std::shared_ptr<sys::ui::ViewController> controller;
    };
    struct Present {
        std::shared_ptr<sys::ui::ViewController> controller;
    };
    struct DismissThen {
        std::function<void()> then;
    };
    struct Perform {
        std::function<void()> run;
    };
    std::variant<Push, Present, DismissThen, Perform> kind;
};

struct DebugItem {
    using CellFactory = std::function<std::shared_ptr<sys::ui::TableViewCell>()>;

    DebugAction action;
    bool isSelectable = true;
    // The cell class's name (its reuse identifier) and its factory.
    std::string cellType;
    CellFactory makeCell;
    std::any configuration;
};

// A cell the menu configures with its row's value; the first letter is the Cyrillic Es, apart
// from the UI kit's configurable cell.
class СonfigurableCell {
public:
    virtual ~СonfigurableCell() = default;
    virtual void configure(const std::any& configuration) = 0;
};

struct DebugModel {
    std::vector<DebugItem> items;
    std::string title;
};

} // namespace velmora
