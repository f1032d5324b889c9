/*
 * Turns a `DebugModel` into a working table. Loading the view registers the cell factories, the
 * data source hands each row's stored configuration to its cell, and a tap carries out the row's
 * action. Rows are looked up in `model.items` by index at each request, so the items must stay in
 * step with what the table shows, and a cell type must be among them when `viewDidLoad` runs, as
 * registration happens only there. Pushing, presenting and dismissing go through the enclosing
 * navigation controller and do nothing without one.
 */
#include "Velmora/Debug/DebugMenuViewController.hpp"

#include "Velmora/Shared/ViewUtilities.hpp"
#include "system/ui/BarButtonItem.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/NavigationItem.hpp"

#include <algorithm>

namespace velmora {

using namespace sys::ui;

void DebugMenuViewController::viewDidLoad() {
    setTitle(model.title);
    auto close = make<BarButtonItem>("Close", BarButtonItemStyle::done);
    close->setTarget(sharedAs<Object>());
    // The action is held by name, so this text must match the one `perform` compares with.
    close->setAction("closeDebug");
    navigationItem()->setRightBarButtonItem(close);
    tableView = make<TableView>(view()->bounds(), TableViewStyle::plain);
    // A plain table's page is white, so that its rows' dark titles read.
    view()->setBackgroundColor(Color::white());
    tableView->setBackgroundColor(Color::white());
    view()->addSubview(tableView);
    pinToSuperview(*tableView);
    tableView->setDataSource(this);
    tableView->setTableDelegate(this);
    for (const auto& item : model.items) {
        // Items may share a cell type: the first one's factory is registered and serves the others
        // too.
        if (std::find(registeredCellTypes.begin(), registeredCellTypes.end(), item.cellType) ==
            registeredCellTypes.end()) {
            registeredCellTypes.push_back(item.cellType);
            tableView->registerCell(item.cellType, item.makeCell);
        }
    }
}

void DebugMenuViewController::viewDidLayoutSubviews() {
    const double top = -tableView->adjustedContentInset().top;
    // Only a table exactly at its old resting offset is moved. If the top inset grows from 0 to
    // 91, an offset of 0 becomes -91, while a table scrolled to 200 stays at 200.
    if (tableView->contentOffset().y == restingTop_ && top != restingTop_) {
        tableView->setContentOffset({0, top});
    }
    restingTop_ = top;
}

bool DebugMenuViewController::perform(std::string_view selector, Object* sender) {
    if (selector == "closeDebug") {
        closeDebug();
        return true;
    }
    return ViewController::perform(selector, sender);
}

void DebugMenuViewController::closeDebug() {
    if (auto navigation = navigationController()) {
        navigation->dismiss(true);
    }
}

long DebugMenuViewController::numberOfRows(TableView&, long) {
    return static_cast<long>(model.items.size());
}

std::shared_ptr<TableViewCell> DebugMenuViewController::cellForRow(TableView& table,
                                                                   const IndexPath& path) {
    const auto& item = model.items.at(static_cast<std::size_t>(path.row()));
    auto cell = table.dequeueReusableCell(item.cellType, path);
    // A cell that does not implement the menu's own interface, whose name starts with a Cyrillic
    // letter, is replaced by a blank one.
    if (auto* configurable = dynamic_cast<СonfigurableCell*>(cell.get())) {
        configurable->configure(item.configuration);
        return cell;
    }
    return make<TableViewCell>();
}

std::optional<IndexPath> DebugMenuViewController::willSelectRow(TableView&, const IndexPath& path) {
    if (!model.items.at(static_cast<std::size_t>(path.row())).isSelectable) {
        // An empty answer refuses the selection, so `didSelectRow` is not reached for rows such as
        // the switches.
        return std::nullopt;
    }
    return path;
}

void DebugMenuViewController::didSelectRow(TableView& table, const IndexPath& path) {
    table.deselectRow(path);
    // The copy keeps the action's controller or callback alive while it is carried out, whatever
    // happens to the model.
    const DebugAction action = model.items.at(static_cast<std::size_t>(path.row())).action;
    auto navigation = navigationController();
    std::visit(
        [&navigation](const auto& kind) {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, DebugAction::Push>) {
                if (navigation) {
                    navigation->pushViewController(kind.controller, true);
                }
            } else if constexpr (std::is_same_v<Kind, DebugAction::Present>) {
                if (navigation) {
                    navigation->present(kind.controller, true);
                }
            } else if constexpr (std::is_same_v<Kind, DebugAction::DismissThen>) {
                if (navigation) {
                    // The follow-up is handed to the dismissal instead of being called here.
                    navigation->dismiss(true, kind.then);
                }
            } else {
                // `Perform` is the alternative left over; it runs at once and the menu stays open.
                kind.run();
            }
        },
        action.kind);
}

} // namespace velmora
