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

    // Title, a "Close" button that runs `closeDebug`, the table pinned to the view's edges and
    // each distinct cell class of the items registered once.
    void viewDidLoad() override;
    // A table resting at its top stays there, below the navigation bar, when the bars change
    // its inset, as the platform keeps it.
    void viewDidLayoutSubviews() override;
    // Dismisses the menu's navigation controller.
    void closeDebug();
    bool perform(std::string_view selector, sys::ui::Object* sender) override;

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

private:
    double restingTop_ = 0;
};

} // namespace velmora
