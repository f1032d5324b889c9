// A cell (or any view) with an optional view model whose every assignment calls back into the
// cell with the model it had before. The model lives outside the cell's fields, in a wrapper
// attached to the cell object under one process-wide key.
#pragma once

#include "libs/ui/FrittleElements/ReusableCell.hpp"
#include "system/ui/Object.hpp"

#include <memory>
#include <optional>

namespace frittleelements {

// The key: the address of this text, not the text.
inline const char configurableCellModelWrapperKey[] = "configurable_cell_model_wrapper";

template <class Model>
struct ModelWrapper {
    std::optional<Model> model;
};

// Mixed into a class that is also a `sys::ui::Object` (a view).
template <class ViewModel>
class ConfigurableCell {
public:
    using VM = ViewModel;

    virtual ~ConfigurableCell() = default;

    // None until first assigned; reading makes an empty wrapper when there is none of this
    // model type.
    std::optional<VM> model() { return wrapper()->model; }
    // Stores the model, then runs `update` with the model before, also when they are equal.
    void setModel(std::optional<VM> model) {
        std::optional<VM> oldModel = this->model();
        wrapper()->model = std::move(model);
        update(oldModel);
    }
    // Changes the model in place: one read, one write, so `update` runs once.
    template <class F>
    void modifyModel(F&& change) {
        std::optional<VM> copy = model();
        std::forward<F>(change)(copy);
        setModel(std::move(copy));
    }

    // Restyles the cell from `model()`.
    virtual void update(const std::optional<VM>& oldModel) = 0;

private:
    std::shared_ptr<ModelWrapper<VM>> wrapper() {
        auto& values = dynamic_cast<sys::ui::Object&>(*this).attachedValues();
        auto found = values.template get<ModelWrapper<VM>>(configurableCellModelWrapperKey);
        if (!found) {
            found = std::make_shared<ModelWrapper<VM>>();
            values.setOwned(configurableCellModelWrapperKey, found);
        }
        return found;
    }
};

} // namespace frittleelements
