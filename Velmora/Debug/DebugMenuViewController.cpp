#include "Velmora/Debug/DebugMenuViewController.hpp"

#include "Velmora/Debug/DebugMenuCells.hpp"
#include "Velmora/Solving/EquationParser.hpp"
#include "system/ui/NavigationController.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace velmora {

using namespace sys::ui;

void DebugMenuViewController::viewDidLoad() {
    setTitle(model.title);
    tableView = make<TableView>(view()->bounds(), TableViewStyle::plain);
    view()->addSubview(tableView);
    tableView->setDataSource(this);
    tableView->setTableDelegate(this);
    for (const auto& item : model.items) {
        if (std::find(registeredCellTypes.begin(), registeredCellTypes.end(), item.cellType) ==
            registeredCellTypes.end()) {
            registeredCellTypes.push_back(item.cellType);
            tableView->registerCell(item.cellType, item.makeCell);
        }
    }
}

void DebugMenuViewController::viewWillLayoutSubviews() {
    tableView->setFrame(view()->bounds());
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
    if (auto* configurable = dynamic_cast<СonfigurableCell*>(cell.get())) {
        configurable->configure(item.configuration);
        return cell;
    }
    return make<TableViewCell>();
}

std::optional<IndexPath> DebugMenuViewController::willSelectRow(TableView&, const IndexPath& path) {
    if (!model.items.at(static_cast<std::size_t>(path.row())).isSelectable) {
        return std::nullopt;
    }
    return path;
}

void DebugMenuViewController::didSelectRow(TableView& table, const IndexPath& path) {
    table.deselectRow(path);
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
                    navigation->dismiss(true, kind.then);
                }
            } else {
                kind.run();
            }
        },
        action.kind);
}

namespace {

DebugItem titleRow(std::string title, DebugAction action) {
    return {std::move(action), true, DebugMenuTitleTableViewCell::cellType,
            [] { return make<DebugMenuTitleTableViewCell>(); }, std::move(title)};
}

} // namespace

DebugModel makeSolveMathProblemDebugModel() {
    DebugModel model{{}, "Solve a problem"};
    using Type = EquationParser::EquationType;
    for (const auto type : {Type::integration, Type::differentiation, Type::trigonometry,
                            Type::quadraticEquation, Type::linearEquation, Type::polynomial,
                            Type::limits, Type::logarithms, Type::algebra, Type::arithmetic}) {
        model.items.push_back(titleRow(std::string(EquationParser::rawValue(type)),
                                       {DebugAction::DismissThen{[] {}}}));
    }
    return model;
}

DebugModel makeVariablesDebugMenuModel() {
    DebugModel model{{}, "Variables"};
    using Variables = DebugMenuSwitchTableViewCell::Variables;
    for (const auto variable : {Variables::showTutorialOnStart, Variables::prodServer,
                                Variables::showUnpublishedArticles}) {
        model.items.push_back({{DebugAction::Perform{[] {}}},
                               false,
                               DebugMenuSwitchTableViewCell::cellType,
                               [] { return make<DebugMenuSwitchTableViewCell>(); },
                               variable});
    }
    return model;
}

DebugModel makeMainMenuDebugModel() {
    return {{titleRow("Variables", {DebugAction::Push{make<DebugMenuViewController>(
                                       makeVariablesDebugMenuModel())}}),
             titleRow("Solve a problem", {DebugAction::Push{make<DebugMenuViewController>(
                                             makeSolveMathProblemDebugModel())}})},
            "Debug"};
}

std::string jsonString(const std::any& value) {
    const auto* object = std::any_cast<nlohmann::json>(&value);
    if (!object || !object->is_object()) {
        return "(not convertable to JSON string)";
    }
    return object->dump(2);
}

} // namespace velmora
