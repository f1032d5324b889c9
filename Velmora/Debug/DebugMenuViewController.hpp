// Shows one debug-menu page as a table inside a navigation controller; selecting a row carries
// out its action.
#pragma once

#include "Velmora/Debug/DebugModel.hpp"
#include "system/ui/TableView.hpp"

namespace velmora {

class DebugMenuViewController : public sys::ui::ViewController,
                                public sys::ui::TableViewDataSource,
                                public sys::ui::TableViewDelegate {
public:
    explicit DebugMenuViewController(DebugModel model)
        : model(std::move(model)) {}

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void closeDebug();

    long numberOfRows(sys::ui::TableView&, long) override;
    std::shared_ptr<sys::ui::TableViewCell> cellForRow(sys::ui::TableView& table,
                                                       const sys::ui::IndexPath& path) override;
    std::optional<sys::ui::IndexPath> willSelectRow(sys::ui::TableView&,
                                                    const sys::ui::IndexPath& path) override;
    void didSelectRow(sys::ui::TableView& table, const sys::ui::IndexPath& path) override;

    std::shared_ptr<sys::ui::TableView> tableView;
    DebugModel model;
    // The reuse identifiers registered, in item order.
    std::vector<std::string> registeredCellTypes;
};

// The solve-a-problem page: one title row per problem type; selecting one closes the menu.
DebugModel makeSolveMathProblemDebugModel();
// The variables page: one switch row per debug flag.
DebugModel makeVariablesDebugMenuModel();
// The main page, linking to the others.
DebugModel makeMainMenuDebugModel();

// Pretty-printed JSON of a JSON object; "(not convertable to JSON string)" for anything else.
std::string jsonString(const std::any& value);

} // namespace velmora
