#include "libs/staff_menu/Implementation/Screens/SectionView.hpp"

#include "libs/staff_menu/Implementation/Screens/ActivityIndicator.hpp"
#include "libs/staff_menu/Implementation/Screens/RowDispatch.hpp"

namespace secretmenu {
namespace {

namespace ui = sys::ui::declarative;

struct RefreshSubscription {
    ChangeSignal::Subscription token;
};

} // namespace

SectionView::SectionView(std::string title, std::shared_ptr<ViewModelSlot> viewModel,
                         const ViewContext& context)
    : title_(std::move(title))
    , viewModel_(std::move(viewModel))
    , context_(context) {
    context.slot<RefreshSubscription>("refresh", [&] {
        return new RefreshSubscription{context.forceUpdater->objectWillChange.subscribe(
            [slot = std::weak_ptr<ViewModelSlot>(viewModel_)] {
                if (const auto viewModel = slot.lock()) {
                    viewModel->model->load();
                }
            })};
    });
}

ui::ViewValue SectionView::body() const {
    const ItemViewModel& model = *viewModel_->model;
    std::vector<ui::ViewValue> rows;
    for (std::size_t position = 0; position < model.items().size(); ++position) {
        rows.push_back(
            rowView(model.items()[position], context_.row(position, model.items()[position])));
    }
    return ui::ViewValue::section(title_, std::move(rows))
        .font(sys::ui::Font::boldSystemFont(13))
        .overlay(ActivityIndicator{model.isLoading()}.body());
}

} // namespace secretmenu
